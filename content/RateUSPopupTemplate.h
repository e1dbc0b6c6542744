#pragma once
// The template "RateUSPopup": a canvas over everything with a dimmed backdrop and the animated
// panel (triggers "Show" and "Hide", in real time), five star buttons, the rating and thank-you
// texts, the rate button with its text and the close button.

// Registers the template with the resources registry (harmless to repeat).
void RegisterRateUSPopupTemplate();
