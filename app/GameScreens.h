#pragma once

class ScreenRegistry;

/// Registers every screen class of the game under its class name, so that front ends can start one.
void registerGameScreens(ScreenRegistry& registry);
