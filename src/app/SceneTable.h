#pragma once

// Tells the scene manager which view each scene value builds. Stations that are not part of the
// build yet build nothing.
void registerSceneViews();
