#pragma once
// The game scene's physics layers. Only a car hears its contacts (trains and coins), and the
// crossing zone hears trains; every other pair of these layers is kept out of the physics step.
// Wreck pieces meet only the ground and the pieces of their own wreck: nobody hears their
// contacts, and pieces pushing cars, trains, coins and the heaps of earlier wrecks about would
// cost the solver much and show little. Each wreck takes the next of kWreckLayers layers, which
// ignore one another; a wreck that many crashes older has faded and gone by then.
namespace content::layers {

constexpr int kCars = 8;
constexpr int kTrains = 9;
constexpr int kCoins = 10;
constexpr int kGround = 11;
constexpr int kCrossing = 12;
constexpr int kFirstWreck = 13;
constexpr int kWreckLayers = 8;

// Sets the running physics world to ignore the pairs nobody hears.
void IgnoreUnheardPairs();

}  // namespace content::layers
