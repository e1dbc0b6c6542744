#pragma once
// The cross-promotion debug panel: loads and shows the two promo kinds by hand, with an app
// identifier that can be changed and is kept in "TestIdentifier".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

class TestAd : public engine::Component {
public:
    engine::Weak<engine::Text> LogTxt;
    engine::Weak<engine::InputField> InputField;
    engine::Weak<engine::Button> ShowVideoBtn, HideVideoBtn, ShowInterBtn, HideInterBtn,
        RestartSceneBtn;

    TestAd() { SetTicks(kTickNone); }
    // Binds the field and the buttons and shows the identifier: the panel is built by then.
    void Start() override;
    void OnDestroy() override;

    // An absent or empty id changes nothing.
    void ChangeIdentifier(const std::string& id);
    void ShowVideo();
    void HideVideo();
    void ShowInter();
    void HideInter();
    void RestartScene();
    void LogMasage(const std::string& masage);

    // The stored identifier, or the configured default ([debug] test_identifier).
    static std::string Identifier();

private:
    engine::Subscription _loadedHandler;
    engine::Subscription _showInterHandler;
};
