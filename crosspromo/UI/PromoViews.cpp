/*
 * Drives the two promo views from child components found once in Awake. PrepareVideo gets the
 * video ready behind a hidden canvas; Show starts playback, fills in texts and colours, and
 * reveals the canvas either at once or when the player calls back, depending on _waitVideoPrepare.
 * Hide conceals the canvas and stops the fade and the video. Child components are held weakly and
 * tested before use, and callbacks hold the view weakly too, so a missing child or a destroyed
 * view is passed over.
 */
#include "crosspromo/UI/PromoViews.h"

#include <algorithm>

#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/UI/HtmlColor.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace CrossPromoSystem::UI {
namespace {

// Accepts a null parent and gives null for a missing child, so lookups can be chained without
// tests in between.
template <class T>
T* ChildComponent(engine::Component* parent, const char* name) {
    if (!parent) return nullptr;
    engine::Transform* child = parent->transform()->Find(name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

bool PromoViewBase::VideoPrepared() const {
    const VideoViewer* v = _videoViewer.get();
    return v && v->Prepared();
}

void PromoViewBase::Collect() {
    _canvasGroup.reset(gameObject()->GetComponent<engine::CanvasGroup>());
    // Hiding and fading work through this component, so a template that lacks it gets one.
    if (!_canvasGroup) _canvasGroup.reset(gameObject()->AddComponent<engine::CanvasGroup>());
    _videoViewer.reset(gameObject()->GetComponentInChildren<VideoViewer>(true));
    _clickablePanel.reset(gameObject()->GetComponentInChildren<ClickablePanel>(true));
    // The handler holds the view weakly because the viewer may still report a failure after the
    // view is gone.
    engine::Weak<PromoViewBase> self(this);
    if (auto* viewer = _videoViewer.get())
        viewer->OnFailed.Add([self] {
            if (auto* v = self.get()) v->OnVideoFailed.Invoke();
        });
}

// Switches visibility and input together. With fading on, the view takes clicks from the first
// frame, while it is still transparent. Switching off sets alpha to 0 at once but does not stop a
// running fade.
void PromoViewBase::SetCanvasRaycast(bool enable) {
    engine::CanvasGroup* group = _canvasGroup.get();
    if (!group) return;
    if (enable && _useFading) {
        group->alpha = 0;
        // An earlier fade is stopped first, or two routines would raise the same alpha and the
        // view would appear too fast.
        _fade.Stop();
        _fade = engine::StartRoutine(this, FadeIn());
    } else {
        group->alpha = enable ? 1.0f : 0.0f;
    }
    group->interactable = enable;
    group->blocksRaycasts = enable;
}

engine::Routine PromoViewBase::FadeIn() {
    for (;;) {
        // Fetched anew on each pass, since the group may be destroyed between frames; the routine
        // then simply ends.
        engine::CanvasGroup* group = _canvasGroup.get();
        if (!group) co_return;
        if (group->alpha >= 1) break;
        // The step depends on frame time, not on the number of frames: with _fadeSpeed 2 and
        // frames of 0.25 s, alpha goes 0, 0.5, 1.
        group->alpha = std::min(group->alpha + _fadeSpeed * engine::Time::deltaTime(), 1.0f);
        co_await engine::NextFrame{};
    }
    if (engine::CanvasGroup* group = _canvasGroup.get()) group->alpha = 1;
}

void InterstitiaAdUI::Awake() {
    Collect();
    _musicBtn.reset(gameObject()->GetComponentInChildren<SwitchButton>(true));
    _closeBtn.reset(gameObject()->GetComponentInChildren<CloseButton>(true));
    _referBtn.reset(ChildComponent<engine::Image>(_clickablePanel.get(), "ReferBtn"));
    // Searched below the button found just before, so these two lookups must keep their order.
    _referBtnText.reset(ChildComponent<engine::Text>(_referBtn.get(), "ReferTxt"));
    engine::Weak<InterstitiaAdUI> self(this);
    if (auto* panel = _clickablePanel.get())
        panel->OnClick.Add([self] {
            if (auto* v = self.get()) v->Click();
        });
    if (auto* music = _musicBtn.get())
        music->OnChangeState.Add([self](bool on) {
            if (auto* v = self.get()) v->ChangeMusicState(on);
        });
    if (auto* close = _closeBtn.get())
        close->OnClick.Add([self] {
            if (auto* v = self.get()) v->Close();
        });
    // A new view starts invisible and lets input through until Show reveals it.
    SetCanvasRaycast(false);
}

void InterstitiaAdUI::PrepareVideo(const AdData& data, std::function<void()> onPrepared) {
    // Keeps the view hidden and untouchable while its video is being prepared.
    SetCanvasRaycast(false);
    if (auto* panel = _clickablePanel.get()) panel->Show();
    if (auto* viewer = _videoViewer.get())
        viewer->Prepare(data.LocalVideoPath, std::move(onPrepared));
}

void InterstitiaAdUI::Show(const AdData& data, std::function<void()> onShown) {
    SetCanvasRaycast(false);
    if (auto* panel = _clickablePanel.get()) panel->Show();
    engine::Weak<InterstitiaAdUI> self(this);
    // Copied because the callback may run after Show has returned, when the reference to data may
    // no longer be valid.
    const std::string name = data.Name;
    if (auto* viewer = _videoViewer.get())
        viewer->PlayVideo(data.LocalVideoPath, [self, name, onShown] {
            // Logged when the player calls back, whatever _waitVideoPrepare says and even if the
            // view has gone in the meantime.
            Log::CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::SHOWED, name);
            InterstitiaAdUI* v = self.get();
            if (v && v->_waitVideoPrepare) {
                v->SetCanvasRaycast(true);
                if (onShown) onShown();
            }
        });
    if (auto* close = _closeBtn.get()) close->Show(_closeShowDelay);
    engine::Color button = engine::Color::White();
    // Colours are expected without the leading "#": "FF8800" is parsed as "#FF8800". Text that
    // does not parse gives a white button, and below, a black label.
    if (!TryParseHtmlColor("#" + data.BtnColor, button)) button = engine::Color::White();
    engine::Color label = engine::Color::Black();
    if (!TryParseHtmlColor("#" + data.BtnTxtColor, label)) label = engine::Color::Black();
    if (auto* refer = _referBtn.get()) refer->color = button;
    if (auto* text = _referBtnText.get()) {
        text->color = label;
        text->text = data.CallToAction;
    }
    if (auto* music = _musicBtn.get()) music->Show();
    // The counterpart of the test in the callback above: the flag selects one of the two places,
    // so onShown is not called from both.
    if (!_waitVideoPrepare) {
        SetCanvasRaycast(true);
        if (onShown) onShown();
    }
}

// A click also ends the interstitial: listeners hear OnClick while the view is still up, then
// OnClose once it is hidden.
void InterstitiaAdUI::Click() {
    OnClick.Invoke();
    Close();
}

// Hides first, so OnClose handlers find the view already concealed. Hide on its own raises no
// event.
void InterstitiaAdUI::Close() {
    Hide();
    OnClose.Invoke();
}

void InterstitiaAdUI::Hide() {
    SetCanvasRaycast(false);
    // Must go with the line above: a fade still running would raise alpha again on the next frame.
    StopFade();
    if (auto* viewer = _videoViewer.get()) viewer->StopVideo();
}

void InterstitiaAdUI::ChangeMusicState(bool enable) {
    if (auto* viewer = _videoViewer.get()) viewer->ChangeMusicState(enable);
}

void VideoIncutAdUI::Awake() {
    Collect();
    _header.reset(gameObject()->GetComponentInChildren<HeaderView>(true));
    _gameName.reset(ChildComponent<engine::Text>(_clickablePanel.get(), "GameNameTxt"));
    _playTxt.reset(ChildComponent<engine::Text>(_clickablePanel.get(), "PlayTxt"));
    engine::Weak<VideoIncutAdUI> self(this);
    if (auto* panel = _clickablePanel.get())
        panel->OnClick.Add([self] {
            // Only passes the click on; unlike the interstitial, the incut stays on screen until
            // Hide is called.
            if (auto* v = self.get()) v->OnClick.Invoke();
        });
    SetCanvasRaycast(false);
}

void VideoIncutAdUI::PrepareVideo(const AdData& data, std::function<void()> onPrepared) {
    SetCanvasRaycast(false);
    if (auto* panel = _clickablePanel.get()) panel->Show();
    if (auto* viewer = _videoViewer.get())
        viewer->Prepare(data.LocalVideoPath, std::move(onPrepared));
}

void VideoIncutAdUI::Show(const AdData& data, std::function<void()> onShown) {
    SetCanvasRaycast(false);
    if (auto* panel = _clickablePanel.get()) panel->Show();
    engine::Weak<VideoIncutAdUI> self(this);
    const std::string name = data.Name;
    if (auto* viewer = _videoViewer.get())
        viewer->PlayVideo(data.LocalVideoPath, [self, name, onShown] {
            Log::CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::SHOWED, name);
            VideoIncutAdUI* v = self.get();
            if (v && v->_waitVideoPrepare) {
                v->SetCanvasRaycast(true);
                if (onShown) onShown();
            }
        });
    if (auto* header = _header.get()) header->SetTexts(data.Title);
    if (auto* text = _gameName.get()) text->text = data.Name;
    if (auto* text = _playTxt.get()) text->text = data.CallToAction;
    if (auto* header = _header.get()) header->Show();
    // As in the interstitial, the view is revealed here only if it does not wait for the player's
    // callback.
    if (!_waitVideoPrepare) {
        SetCanvasRaycast(true);
        if (onShown) onShown();
    }
}

void VideoIncutAdUI::Hide() {
    SetCanvasRaycast(false);
    StopFade();
    if (auto* viewer = _videoViewer.get()) viewer->StopVideo();
}

// Moves and sizes the clickable panel, not the view's root object; without a panel the call does
// nothing.
void VideoIncutAdUI::SetPosition(engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchorMin,
                                 engine::Vec2 anchorMax) {
    ClickablePanel* panel = _clickablePanel.get();
    if (!panel) return;
    auto* rect = engine::RectTransform::Of(panel->gameObject());
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
}

}  // namespace CrossPromoSystem::UI
