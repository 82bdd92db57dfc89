/*
 * Maps a destination to a class name and lets the screen directory build the scene, so a null from
 * there reaches the caller unchanged.
 */
#include "screens/Destinations.h"

#include <string>

#include "screens/ScreenDirectory.h"

std::string_view destinationClassName(Destination destination) {
    switch (destination) {
        case Destination::mainMenu: return "MainMenu";
        case Destination::hub: return "GamePlaySceneSelection";
        case Destination::treatment: return "GamePlaySceneTreatment";
        case Destination::gym: return "GamePlaySceneGym";
        case Destination::hairSalon: return "GamePlaySceneHairSalon";
        case Destination::makeUp: return "GamePlaySceneMakeUp";
        case Destination::dressUp: return "GamePlaySceneDressUp";
        case Destination::stage: return "GamePlaySceneStage";
    }
    // Reached only by a value outside the enumerators, for which the hub's class is the fallback.
    return "GamePlaySceneSelection";
}

engine::Scene* makeDestinationScene(Destination destination) {
    return screenDirectory().makeScreen(std::string(destinationClassName(destination)));
}
