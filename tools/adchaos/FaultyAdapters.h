#pragma once
// Known-faulty adapters for adchaos --inject: each wraps a real adapter of a network controller
// and breaks one rule of the ad contract, so that a run with it shows the checks see that rule
// broken. They sit where the request order finds a network's adapters.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/Ads.h"

namespace adchaos {

enum class Fault {
    None,
    // A rewarded video's caller hears both watched and closed.
    DoubleOutcome,
    // A rewarded video's caller hears nothing when it ends.
    LostOutcome,
    // A video left before its end is reported as watched.
    RewardOnSkip,
    // A shown banner is drawn a second time, and the copy never goes.
    TwoBanners,
};

std::optional<Fault> ParseFault(std::string_view name);
const char* FaultName(Fault fault);
// Every name ParseFault takes, "none" first.
const std::vector<std::string>& FaultNames();

// The wrapper Ads::Init hands each working network controller to; None wraps nothing.
AdsSystem::Ads::ControllerWrapper WrapperFor(Fault fault);

}  // namespace adchaos
