#pragma once
// Each controller owns one view, made from its template on first use and kept across scene
// loads, and turns the view's clicks and closes into events.
#include <functional>
#include <memory>
#include <vector>

#include "crosspromo/AdData.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace CrossPromoSystem {

namespace UI {
class InterstitiaAdUI;
class VideoIncutAdUI;
}  // namespace UI

// What both promo views share: the view made on first use, the promo it shows, the store link.
template <class View, CROSS_TYPE Type>
class PromoViewController {
public:
    PromoViewController() = default;
    virtual ~PromoViewController();
    PromoViewController(const PromoViewController&) = delete;
    PromoViewController& operator=(const PromoViewController&) = delete;

    void Prepare(std::shared_ptr<AdData> data, std::function<void()> onPrepared);
    void Show(std::shared_ptr<AdData> data);

    View* ui();
    const std::shared_ptr<AdData>& adData() const { return _adData; }
    CROSS_TYPE type() const { return Type; }
    bool IsShown = false;
    engine::Event<> OnClick;
    engine::Event<> OnClose;
    engine::Event<> OnShown;

protected:
    // Hooks a freshly made view's own events to this controller.
    virtual void Wire(View* view);
    virtual const char* TemplateName() const = 0;
    void OpenStoreLink();
    // The promo's video cannot play: it no longer counts as loaded (a cached file is dropped),
    // and a promo on screen ends as closed.
    void VideoFailed();
    virtual void EndShown() = 0;

    engine::Weak<View> _ui;
    std::shared_ptr<AdData> _adData;
    // The view outlives a controller that Shutdown drops: what it heard leaves with it.
    std::vector<engine::Subscription> _viewEvents;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class InterstitialController : public PromoViewController<UI::InterstitiaAdUI, CROSS_TYPE::INTER> {
public:
    static constexpr const char* kTemplate = "Interstitial_Ad";
    void Hide();

private:
    void Wire(UI::InterstitiaAdUI* view) override;
    const char* TemplateName() const override { return kTemplate; }
    void EndShown() override;
    void Close();
};

class VideoIncutController : public PromoViewController<UI::VideoIncutAdUI, CROSS_TYPE::INCUT> {
public:
    static constexpr const char* kTemplate = "VideoIncut_Ad";
    void Hide();
    void SetPosition(engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchorMin,
                     engine::Vec2 anchorMax);

private:
    const char* TemplateName() const override { return kTemplate; }
    void EndShown() override { Hide(); }
};

}  // namespace CrossPromoSystem
