#pragma once
// Plugs the SDK into the ad layer below it: the global controllers boot the SDK, read its ad ids,
// placements, connectivity and client trust, and the native ad manager calls the plug-in, all
// through the ad layer's IAdsSdk. Also hands the day-placement service to the SDK's iOS boot.
// Runs before the first global controller is installed; repeated calls are harmless.
namespace ZelvaneSDK {

void ConnectAds();

}  // namespace ZelvaneSDK
