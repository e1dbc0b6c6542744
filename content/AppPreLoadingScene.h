#pragma once
// The first scene, "AppPreLoading": the pre-loading screen (a full-screen panel with the title
// and a progress bar from 0 to 100) and the start-up component, set to load the scene "Game".

// Registers the scene's builder with the scene service (harmless to repeat).
void RegisterAppPreLoadingScene();
