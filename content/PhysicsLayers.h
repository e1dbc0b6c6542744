#pragma once
// The game scene's physics layers. Only a car hears its contacts (trains and coins), and the
// crossing zone hears trains; every other pair of these layers is kept out of the physics step.
// Wreck pieces stay on the default layer: they land on the ground and bounce off everything.
namespace content::layers {

constexpr int kCars = 8;
constexpr int kTrains = 9;
constexpr int kCoins = 10;
constexpr int kGround = 11;
constexpr int kCrossing = 12;

// Sets the running physics world to ignore the pairs nobody hears.
void IgnoreUnheardPairs();

}  // namespace content::layers
