#pragma once
// Whether this machine could reach the network: an interface other than loopback is up with an
// address and a default route leaves through it. Reads the system's tables; sends nothing.
namespace standins {

bool HasNetworkRoute();

}  // namespace standins
