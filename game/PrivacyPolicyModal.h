#pragma once
// A first-run panel that stays until the player accepts the privacy policy once, and opens the policy
// in the system browser. The acceptance lives in the preference store (not the save file); at every
// later start the panel removes itself before it is seen. It blocks nothing: the game runs behind it.

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace tumbler {

class PrivacyPolicyModal : public Component {
public:
    TUMBLER_CLONABLE(PrivacyPolicyModal)

    static constexpr std::string_view PRIVACY_POLICY_PLAYERPREF = "AcceptedPrivacyPolicy";

    // A configuration setting. The browser service opens http and https addresses only and refuses
    // anything else with a log line.
    std::string PrivacyPolicyUrl;

    void OnCreate() override;

    // For the panel's accept and link controls.
    void Accept();
    void OpenPrivacyPolicy();
};

}  // namespace tumbler
