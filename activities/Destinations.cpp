/*
 * Turns a Destination into a newly created scene by calling the matching class's static
 * createScene, so callers need not include the scene classes.
 */
#include "frame/Destinations.h"

#include "activities/Activities.h"
#include "activities/GamePlaySceneSelection.h"
#include "app/MainMenu.h"

engine::Scene* makeDestinationScene(Destination destination) {
    switch (destination) {
        case Destination::mainMenu: return MainMenu::createScene();
        case Destination::hub: return GamePlaySceneSelection::createScene();
        case Destination::treatment: return GamePlaySceneTreatment::createScene();
        case Destination::gym: return GamePlaySceneGym::createScene();
        case Destination::hairSalon: return GamePlaySceneHairSalon::createScene();
        case Destination::makeUp: return GamePlaySceneMakeUp::createScene();
        case Destination::dressUp: return GamePlaySceneDressUp::createScene();
        case Destination::stage: return GamePlaySceneStage::createScene();
    }
    // Reached only by a value outside the listed cases; the selection scene, also used for hub,
    // then serves as the fallback.
    return GamePlaySceneSelection::createScene();
}
