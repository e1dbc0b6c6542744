// The ad layer reaches the SDK only through the connection the start-up makes: unconnected, a
// global controller's set-up says so and boots nothing; connected, it boots the SDK, and the
// day-placement start a test put in place is kept.
#include <memory>

#include "ads/AdsSdk.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "ads/ads_test_util.h"
#include "sdk/AdsConnection.h"
#include "sdk/Zelvane.h"

namespace {

using GlobalAdsService::AdsSdk;
using GlobalAdsService::DefauldGlobalAdController;
using GlobalAdsService::GlobalAds;
using ZelvaneSDK::Zelvane;

class AdsConnectionTest : public adstest::AdsTest {};

// First in the file: CTest runs each test in a process of its own, and so does this order.
TEST_F(AdsConnectionTest, UnconnectedAControllerBootsNoSdkAndSaysSo) {
    ASSERT_FALSE(AdsSdk::Connected());
    GlobalAds::Init(std::make_shared<DefauldGlobalAdController>());
    EXPECT_EQ(log_.Count("Ads: no SDK is connected; the SDK does not boot"), 1u);
    EXPECT_FALSE(Zelvane::IsInited());
    EXPECT_EQ(log_.CountContaining("Enable Logger"), 0u);
    EXPECT_FALSE(AdsSdk::Get().IsClientTrust());
    EXPECT_EQ(AdsSdk::Get().GetPlacementByKey("admob_inter"), "");
    EXPECT_EQ(AdsSdk::Get().CurrentActivity(), nullptr);
}

TEST_F(AdsConnectionTest, ConnectedAControllerBootsTheSdkOnce) {
    ZelvaneSDK::ConnectAds();
    ZelvaneSDK::ConnectAds();
    ASSERT_TRUE(AdsSdk::Connected());
    GlobalAds::Init(std::make_shared<DefauldGlobalAdController>());
    EXPECT_TRUE(Zelvane::IsInited());
    EXPECT_EQ(log_.Count("Enable Logger: True"), 1u);
    EXPECT_EQ(log_.CountContaining("no SDK is connected"), 0u);
}

TEST_F(AdsConnectionTest, ConnectingFillsTheDayPlacementStartOnlyWhenNoneIsInPlace) {
    int started = 0;
    Zelvane::DayPlacementStarter = [&] {
        ++started;
        return true;
    };
    ZelvaneSDK::ConnectAds();
    ASSERT_TRUE(Zelvane::DayPlacementStarter);
    EXPECT_TRUE(Zelvane::DayPlacementStarter());
    EXPECT_EQ(started, 1);
    Zelvane::DayPlacementStarter = nullptr;
    ZelvaneSDK::ConnectAds();
    EXPECT_TRUE(Zelvane::DayPlacementStarter);
    Zelvane::DayPlacementStarter = nullptr;
}

}  // namespace
