/*
 * Mirrors the storage service's problem status into a text label. Each Update first refreshes the
 * label when the status version has moved, then shows or hides the label's node.
 */
#include "shell/StorageNotice.h"

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

std::string StorageNotice::Line(std::string_view problem) {
    std::string line = "Progress cannot be saved: ";
    line += problem;
    return line;
}

void StorageNotice::Update() {
    if (Text == nullptr)
        return;
    const Storage& storage = GetWorld().Service<Storage>();
    // shownVersion_ starts at UINT32_MAX, so a first version of 0 still counts as a change and
    // gets its text written.
    if (storage.SaveProblemVersion() != shownVersion_) {
        shownVersion_ = storage.SaveProblemVersion();
        hasProblem_ = !storage.SaveProblem().empty();
        Text->SetText(hasProblem_ ? Line(storage.SaveProblem()) : std::string());
    }
    const bool show = hasProblem_ && ShownWith != nullptr && ShownWith->ActiveInHierarchy();
    if (Text->Node().ActiveSelf() != show)
        Text->Node().SetActive(show);
}

void StorageNotice::RemapReferences(const CloneMap& map) {
    map.Apply(Text);
    map.Apply(ShownWith);
}

}  // namespace tumbler
