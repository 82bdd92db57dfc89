#pragma once

class ScreenDirectory;

/// Registers every screen class of the game under its class name, so that screens and front ends can start one by name.
void registerGameScreens(ScreenDirectory& directory);
