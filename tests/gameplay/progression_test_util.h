#pragma once
// Shared by the progression tests: an ad controller whose ads are ready or not as the test says
// and that records what the game asked of it, installed through the facade for each test; and
// the game scene in play with parked cars laid down by hand.
#include <gtest/gtest.h>

#include <memory>

#include "ads/EmptyGlobalAdsController.h"
#include "ads/GlobalAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "gameplay_test_util.h"

namespace progtest {

using AdsSystem::AdCallback;
using AdsSystem::AdLoadCallback;

// Everything it is not asked about stays as the do-nothing controller has it.
class TestAds : public GlobalAdsService::EmptyGlobalAdsController {
public:
    bool rewardReady = false;
    bool interReady = false;
    int rewardRequests = 0, interRequests = 0;
    int interShows = 0, rewardOrInterShows = 0;
    // The two outcomes of the last rewarded show, for the test to invoke.
    AdCallback rewarded, closed;

    bool IsRewardAdLoaded() const override { return rewardReady; }
    bool IsInterstitialAdLoaded() const override { return interReady; }
    void RequestRewardAd(AdLoadCallback) override { ++rewardRequests; }
    void RequestInterstitialAd(AdLoadCallback) override { ++interRequests; }
    void ShowInterstitialAd(AdCallback, AdCallback) override { ++interShows; }
    void ShowRewardOrInterAd(AdCallback, AdCallback onRewarded, AdCallback onClosed) override {
        ++rewardOrInterShows;
        rewarded = std::move(onRewarded);
        closed = std::move(onClosed);
    }
};

class ProgressionTest : public gptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Restart counts live for the process; every test starts a fresh run.
        GameManager::s_timeToInter = 0;
        GameManager::_updateCount = 0;
        ads_ = std::make_shared<TestAds>();
        GlobalAdsService::GlobalAds::Init(ads_);
    }
    void TearDown() override {
        GlobalAdsService::GlobalAds::Init(
            std::make_shared<GlobalAdsService::EmptyGlobalAdsController>());
        GameTest::TearDown();
    }

    // The scene from the saved stage, menu gone and the camera at the platform.
    void Play(int savedStage = 0) {
        if (savedStage) engine::Prefs::SetInt("Level", savedStage);
        Start();
        game()->HideAndPlay();
        Run(0.5);
    }

    // A car at the end of the path to parking space `space`, its mover done driving.
    TracksMovement* CarAtSpace(size_t space) {
        RailTrack* path = platform()->tracks[space];
        engine::GameObject* car = engine::GameObject::Create("ParkedCar");
        car->transform()->SetPosition(path->nodes.back()->position());
        auto* mover = car->AddComponent<TracksMovement>();
        mover->isCar = true;
        mover->track = path;
        mover->parkingSpaceIndex = static_cast<int32_t>(space);
        mover->isCompleted = true;
        return mover;
    }

    // A car standing on parking space `space` as the car cycle leaves a parked car.
    engine::GameObject* ParkedCar(size_t space) {
        RailTrack* path = platform()->tracks[space];
        engine::GameObject* car = CarAtSpace(space)->gameObject();
        car->transform()->SetParent(path->transform(), true);
        path->isTaken = true;
        game()->carsParked.emplace_back(car);
        game()->presentCars.emplace_back(car);
        ++game()->parkingsSecured;
        return car;
    }

    // The attempt lost as the last crash leaves it.
    void Lose() {
        game()->carCount = 0;
        game()->endLevelRoutine = engine::StartRoutine(game(), game()->LoseGameRoutine());
    }

    bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

    std::shared_ptr<TestAds> ads_;
    gptest::LogRecorder log_;
};

}  // namespace progtest
