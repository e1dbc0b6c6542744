#pragma once
// The two on-screen forms of a promo: the full-screen interstitial and the video in-cut in a
// rectangle set by the caller. Invisible and deaf to input while their canvas is off: from
// creation, while preparing, after Hide, and (with _waitVideoPrepare) until the video plays.
#include <functional>

#include "crosspromo/AdData.h"
#include "crosspromo/UI/PromoWidgets.h"
#include "crosspromo/UI/VideoViewer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace CrossPromoSystem::UI {

// What both views share: the group switch with its fade-in in game time, and the report of a
// video that cannot play.
class PromoViewBase : public engine::Component {
public:
    PromoViewBase() { SetTicks(kTickNone); }
    // The video could not be prepared or failed while playing.
    engine::Event<> OnVideoFailed;
    float _fadeSpeed = 8;
    bool _useFading = true;
    bool _waitVideoPrepare = true;
    bool VideoPrepared() const;
    VideoViewer* videoViewer() const { return _videoViewer.get(); }
    ClickablePanel* clickablePanel() const { return _clickablePanel.get(); }

protected:
    void Collect();
    void SetCanvasRaycast(bool enable);
    void StopFade() { _fade.Stop(); }
    engine::Routine FadeIn();

    engine::Weak<engine::CanvasGroup> _canvasGroup;
    engine::Weak<VideoViewer> _videoViewer;
    engine::Weak<ClickablePanel> _clickablePanel;
    engine::RoutineHandle _fade;
};

class InterstitiaAdUI : public PromoViewBase {
public:
    engine::Event<> OnClick;
    engine::Event<> OnClose;
    float _closeShowDelay = 3;

    void PrepareVideo(const AdData& data, std::function<void()> onPrepared);
    void Show(const AdData& data, std::function<void()> onShown);
    void Hide();
    void ChangeMusicState(bool enable);

    SwitchButton* musicButton() const { return _musicBtn.get(); }
    CloseButton* closeButton() const { return _closeBtn.get(); }
    engine::Image* referButton() const { return _referBtn.get(); }
    engine::Text* referText() const { return _referBtnText.get(); }

    void Awake() override;

private:
    void Click();
    void Close();

    engine::Weak<SwitchButton> _musicBtn;
    engine::Weak<engine::Image> _referBtn;
    engine::Weak<engine::Text> _referBtnText;
    engine::Weak<CloseButton> _closeBtn;
};

class VideoIncutAdUI : public PromoViewBase {
public:
    VideoIncutAdUI() {
        _fadeSpeed = 10;
        _useFading = false;
    }
    engine::Event<> OnClick;

    void PrepareVideo(const AdData& data, std::function<void()> onPrepared);
    void Show(const AdData& data, std::function<void()> onShown);
    void Hide();
    void SetPosition(engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchorMin,
                     engine::Vec2 anchorMax);

    HeaderView* header() const { return _header.get(); }
    engine::Text* gameName() const { return _gameName.get(); }
    engine::Text* playText() const { return _playTxt.get(); }

    void Awake() override;

private:
    engine::Weak<HeaderView> _header;
    engine::Weak<engine::Text> _gameName;
    engine::Weak<engine::Text> _playTxt;
};

}  // namespace CrossPromoSystem::UI
