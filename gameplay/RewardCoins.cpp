/*
 * Asks for a rewarded video on a click and credits kReward coins 0.1 s after the second callback
 * of ShowRewardAd runs; the third callback only hides the buttons. Update and OnEnable poll
 * whether a video is loaded, and videoReady_ and watched_ decide between them when the buttons may
 * come back.
 */
#include "gameplay/RewardCoins.h"

#include "ads/GlobalAds.h"
#include "base/HelpExtension.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameManager.h"

void RewardCoins::Awake() {
    engine::Weak<RewardCoins> self(this);
    for (engine::Button* button : _rewardBtn)
        if (button)
            button->onClick.Add([self] {
                if (RewardCoins* reward = self.get()) reward->RewardCoin();
            });
}

void RewardCoins::OnEnable() {
    videoReady_ = GlobalAdsService::GlobalAds::IsRewardAdLoaded();
    watched_ = false;
    ShowButtons(videoReady_);
}

void RewardCoins::Update() {
    const bool ready = GlobalAdsService::GlobalAds::IsRewardAdLoaded();
    // Acts only on the change from not ready to ready, so buttons hidden while a video stays ready
    // are not shown again each frame.
    if (ready && !videoReady_ && !watched_) ShowButtons(true);
    videoReady_ = ready;
}

void RewardCoins::RewardCoin() {
    // Set before the video is asked for; otherwise the next one to load would bring the buttons
    // back through Update.
    watched_ = true;
    engine::Weak<RewardCoins> self(this);
    GlobalAdsService::GlobalAds::ShowRewardAd(
        nullptr,
        [self] {
            // The controller waits, not the panel: the panel may be hidden by then.
            auto credit = [self] {
                // Looked up again when the delay ends, as the component may be destroyed in
                // between.
                if (RewardCoins* reward = self.get()) reward->OnCoinRewarded();
            };
            if (GameManager* game = GameManager::Instance())
                game->Delay(0.1f, credit);
            else if (RewardCoins* reward = self.get())
                HelpExtension::Delay(reward, 0.1f, credit);
        },
        [self] {
            if (RewardCoins* reward = self.get()) reward->ShowButtons(false);
        });
}

void RewardCoins::OnCoinRewarded() {
    if (CurrentCarManager* cars = CurrentCarManager::Instance()) cars->AddPoints(kReward);
    ShowButtons(false);
}

void RewardCoins::ShowButtons(bool shown) {
    for (engine::Button* button : _rewardBtn)
        if (button) button->gameObject()->SetActive(shown);
}
