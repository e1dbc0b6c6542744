#pragma once
// Buttons that grant coins for watching a rewarded video; shown only while a video is ready.
//
// Hooks: Awake wires the buttons' clicks; OnEnable shows or hides them; Update shows them when a
// video becomes ready while they are up (the first video often loads after the menu is shown),
// unless one was watched since: that offer is over until they are shown again.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
}

class RewardCoins : public engine::Component {
public:
    RewardCoins() { SetTicks(kTickUpdate); }

    static constexpr int32_t kReward = 200;

    std::vector<engine::Button*> _rewardBtn;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void RewardCoin();
    void OnCoinRewarded();

private:
    void ShowButtons(bool shown);
    bool videoReady_ = false;  // as last seen, so only a video that arrives shows the buttons
    bool watched_ = false;     // a video was asked for since they were enabled
};
