#pragma once
// A shared value cell: several components hold the same one, one writes Value, the others read it on
// their next update. Lives for one run; never saved.

namespace tumbler {

struct BoolS {
    bool Value = false;
};

}  // namespace tumbler
