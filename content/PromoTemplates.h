#pragma once
// The cross-promotion view templates, portrait, in the game's UI style:
//   "Interstitial_Ad": full screen, the looping video, the call-to-action button (ReferBtn with
//   ReferTxt) on the click panel, the sound switch (On/Off) and the close button.
//   "VideoIncut_Ad": a card with a rotating header, the video, the game's name (GameNameTxt)
//   and the play label (PlayTxt), placed by the caller.

// Registers both with the resources registry (harmless to repeat).
void RegisterPromoTemplates();
