/*
 * The mere presence of one preference key, whatever its value, records the acceptance: OnCreate
 * destroys the panel's node if the key exists, and Accept writes the key before destroying the
 * node.
 */
#include "game/PrivacyPolicyModal.h"

#include "platform/PreferenceStore.h"
#include "platform/SystemBrowser.h"
#include "platform/World.h"

namespace tumbler {

void PrivacyPolicyModal::OnCreate() {
    if (GetWorld().Service<PreferenceStore>().HasKey(PRIVACY_POLICY_PLAYERPREF))
        GetWorld().Destroy(Node());
}

void PrivacyPolicyModal::Accept() {
    GetWorld().Service<PreferenceStore>().SetInt(PRIVACY_POLICY_PLAYERPREF, 1);
    GetWorld().Destroy(Node());
}

void PrivacyPolicyModal::OpenPrivacyPolicy() {
    GetWorld().Service<SystemBrowser>().OpenUrl(PrivacyPolicyUrl);
}

}  // namespace tumbler
