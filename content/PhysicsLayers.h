#pragma once
// The game scene's physics layers. Only a car hears its contacts (trains and coins), and the
// crossing zone hears trains; every other pair of these layers is kept out of the physics step.
// Wreck pieces meet only the ground: nobody hears their contacts, and pieces pushing cars,
// trains, coins and one another about would cost the solver much and show little (they fly
// apart and fade within two seconds; a run of crashes keeps several wrecks awake at once).
namespace content::layers {

constexpr int kCars = 8;
constexpr int kTrains = 9;
constexpr int kCoins = 10;
constexpr int kGround = 11;
constexpr int kCrossing = 12;
constexpr int kWreck = 13;

// Sets the running physics world to ignore the pairs nobody hears.
void IgnoreUnheardPairs();

}  // namespace content::layers
