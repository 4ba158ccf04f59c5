#include "FactoryPresets.h"

namespace kestralune::factory_presets
{
// How the rows are made (values in PresetValues order: horizontal, vertical, panBypass, zone,
// zoneBypass, distance, attenuation, proximity, widthLoss, diffusion, bigEvent, distanceBypass):
// - horizontal 0 hard left, 0.5 centre, 1 hard right; vertical 0 below, 0.5 ear level, 1 above.
// - zone is the front/rear axis: 0.5 beside the listener, towards 1 in front (the model's open
//   side), towards 0 behind (its enclosed, duller side). Mirror images share every value but zone.
// - distance is 0.5 m x 1000^d on steps of 1/999 (0.1 about 1 m, 0.4 about 8 m, 0.7 about 63 m).
//   Proximity acts only within about 1.26 m (d below 0.133), the big event only beyond about
//   12.6 m (d above 0.467) and audibly from about 63 m on: close presets use proximity, far ones
//   the big event, never the reverse.
// - attenuation 1 lets a source fall off naturally; lower keeps its level as it recedes (layers
//   in a mix). widthLoss narrows a source with distance (dialogue, UI); diffusion is the late hall.
//   The level that a lower attenuation keeps is made up for the default diffusion (0.35); more
//   diffusion adds the hall on top, and the make-up grows with distance. So a name that puts the
//   sound far or in the background keeps attenuation near 1 (0.85 to 1): a few dB above its
//   natural fall-off where its category layers, at least 3 dB under the input, and on average at
//   least 3 dB under its category's close, focus and front presets.
// - No preset turns a bypass on. Categories: Root and the drama and screen categories place
//   sources realistically at full attenuation; Sound Design drives the axes to their ends;
//   Ambiences are wide, diffuse and far; Baked Game Assets stay dry so that a game's own reverb
//   can follow; the music and soundtrack categories lower attenuation so layers keep their level;
//   Orchestra & Ensembles seats one hall as the audience sees it (violins left, basses right,
//   strings in front, then woodwinds, horns and brass, percussion and choir at the back on
//   rising risers, attenuation rising from 0.8 to 0.9 towards the back so that each row sounds a
//   step quieter than the one before); Spatial Utilities move one axis at a time from a common base.
// clang-format off
const FactoryPreset presets[factoryPresetCount] = {
    {"Root", "Below Listener", {0.5f, 0.25f, 0.0f, 0.5f, 0.0f, 0.05005005f, 1.0f, 0.2f, 0.5f, 0.25f, 0.0f, 0.0f}},
    {"Root", "Center Focus", {0.5f, 0.5f, 0.0f, 0.65f, 0.0f, 0.06006006f, 1.0f, 0.3f, 0.7f, 0.15f, 0.0f, 0.0f}},
    {"Root", "Close Perspective", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.02002002f, 1.0f, 0.6f, 0.2f, 0.15f, 0.0f, 0.0f}},
    {"Root", "Distant Perspective", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.6006006f, 1.0f, 0.0f, 0.7f, 0.6f, 0.3f, 0.0f}},
    {"Root", "Elevated Source", {0.5f, 0.9f, 0.0f, 0.6f, 0.0f, 0.15015015f, 1.0f, 0.0f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Root", "Front Presence", {0.5f, 0.55f, 0.0f, 0.9f, 0.0f, 0.08008008f, 1.0f, 0.35f, 0.4f, 0.2f, 0.0f, 0.0f}},
    {"Root", "Full Spatializer", {0.5f, 0.6f, 0.0f, 0.65f, 0.0f, 0.4804805f, 1.0f, 0.0f, 0.6f, 0.55f, 0.4f, 0.0f}},
    {"Root", "INIT", {0.425f, 0.575f, 0.0f, 0.6f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Root", "INIT Full Simulation", {0.575f, 0.575f, 0.0f, 0.625f, 0.0f, 0.12512513f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}},
    {"Root", "INIT Zeroed Out", {0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Root", "Narrow Placement", {0.5f, 0.575f, 0.0f, 0.6f, 0.0f, 0.15015015f, 1.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f}},
    {"Root", "Rear Presence", {0.5f, 0.55f, 0.0f, 0.1f, 0.0f, 0.08008008f, 1.0f, 0.35f, 0.4f, 0.2f, 0.0f, 0.0f}},
    {"Root", "Wide Placement", {0.5f, 0.575f, 0.0f, 0.6f, 0.0f, 0.15015015f, 1.0f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f}},

    {"Film & TV", "Background Dialogue", {0.45f, 0.55f, 0.0f, 0.55f, 0.0f, 0.3803804f, 1.0f, 0.0f, 0.7f, 0.5f, 0.0f, 0.0f}},
    {"Film & TV", "Cinematic Establishing Shot", {0.5f, 0.6f, 0.0f, 0.8f, 0.0f, 0.7007007f, 1.0f, 0.0f, 0.2f, 0.7f, 0.5f, 0.0f}},
    {"Film & TV", "Distant Crowd", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.6506507f, 1.0f, 0.0f, 0.3f, 0.7f, 0.2f, 0.0f}},
    {"Film & TV", "Distant Diegetic Music", {0.6f, 0.55f, 0.0f, 0.55f, 0.0f, 0.5505506f, 1.0f, 0.0f, 0.6f, 0.65f, 0.15f, 0.0f}},
    {"Film & TV", "Exterior Perspective", {0.5f, 0.55f, 0.0f, 0.95f, 0.0f, 0.4004004f, 1.0f, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f}},
    {"Film & TV", "Interior Perspective", {0.5f, 0.55f, 0.0f, 0.25f, 0.0f, 0.25025025f, 1.0f, 0.0f, 0.5f, 0.55f, 0.0f, 0.0f}},
    {"Film & TV", "Occluded Club Music", {0.5f, 0.45f, 0.0f, 0.05f, 0.0f, 0.4804805f, 0.8f, 0.0f, 0.9f, 0.8f, 0.45f, 0.0f}},
    {"Film & TV", "Off-Screen Dialogue", {0.15f, 0.55f, 0.0f, 0.45f, 0.0f, 0.2002002f, 1.0f, 0.0f, 0.6f, 0.35f, 0.0f, 0.0f}},
    {"Film & TV", "On-Screen Dialogue", {0.5f, 0.55f, 0.0f, 0.7f, 0.0f, 0.1001001f, 1.0f, 0.35f, 0.8f, 0.2f, 0.0f, 0.0f}},
    {"Film & TV", "Overhead Aircraft", {0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.7507508f, 1.0f, 0.0f, 0.3f, 0.55f, 0.7f, 0.0f}},
    {"Film & TV", "Rear Ambience", {0.5f, 0.6f, 0.0f, 0.1f, 0.0f, 0.5005005f, 0.7f, 0.0f, 0.1f, 0.75f, 0.1f, 0.0f}},
    {"Film & TV", "Rear Distant Crowd", {0.5f, 0.5f, 0.0f, 0.1f, 0.0f, 0.6506507f, 1.0f, 0.0f, 0.3f, 0.7f, 0.2f, 0.0f}},
    {"Film & TV", "Telephone Perspective", {0.5f, 0.5f, 0.0f, 0.2f, 0.0f, 0.03003003f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},

    {"Audio Drama", "Below The Floor", {0.5f, 0.0f, 0.0f, 0.3f, 0.0f, 0.22022022f, 1.0f, 0.0f, 0.7f, 0.45f, 0.0f, 0.0f}},
    {"Audio Drama", "Campfire Story", {0.5f, 0.45f, 0.0f, 0.85f, 0.0f, 0.11011011f, 1.0f, 0.3f, 0.4f, 0.1f, 0.0f, 0.0f}},
    {"Audio Drama", "Character Circle", {0.3f, 0.55f, 0.0f, 0.55f, 0.0f, 0.12012012f, 1.0f, 0.2f, 0.4f, 0.3f, 0.0f, 0.0f}},
    {"Audio Drama", "Distant Voice", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.5605606f, 1.0f, 0.0f, 0.8f, 0.65f, 0.0f, 0.0f}},
    {"Audio Drama", "Narrator Behind Listener", {0.5f, 0.55f, 0.0f, 0.05f, 0.0f, 0.07007007f, 1.0f, 0.45f, 0.5f, 0.15f, 0.0f, 0.0f}},
    {"Audio Drama", "Overhead Presence", {0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.14014015f, 1.0f, 0.0f, 0.4f, 0.3f, 0.0f, 0.0f}},
    {"Audio Drama", "Passing Footsteps", {0.3f, 0.3f, 0.0f, 0.5f, 0.0f, 0.1901902f, 1.0f, 0.0f, 0.5f, 0.3f, 0.0f, 0.0f}},
    {"Audio Drama", "Rear Threat", {0.6f, 0.45f, 0.0f, 0.05f, 0.0f, 0.11011011f, 1.0f, 0.7f, 0.3f, 0.25f, 0.0f, 0.0f}},
    {"Audio Drama", "Surrounding Crowd", {0.5f, 0.55f, 0.0f, 0.5f, 0.0f, 0.33033034f, 1.0f, 0.0f, 0.0f, 0.7f, 0.0f, 0.0f}},
    {"Audio Drama", "Whisper In Ear", {0.0f, 0.625f, 0.0f, 0.35f, 0.0f, 0.0f, 1.0f, 1.0f, 0.2f, 0.0f, 0.0f, 0.0f}},

    {"Sound Design", "ASMR Close Presence", {0.5f, 0.55f, 0.0f, 0.65f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Sound Design", "ASMR Far But Not Far", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.4004004f, 0.1f, 0.0f, 0.2f, 0.25f, 0.0f, 0.0f}},
    {"Sound Design", "Dream Sequence", {0.5f, 0.7f, 0.0f, 0.4f, 0.0f, 0.5005005f, 0.3f, 0.0f, 0.3f, 1.0f, 0.2f, 0.0f}},
    {"Sound Design", "Drone Maker", {0.5f, 0.5f, 0.0f, 0.3f, 0.0f, 0.8508509f, 0.2f, 0.0f, 0.6f, 1.0f, 0.8f, 0.0f}},
    {"Sound Design", "Floating Presence", {0.5f, 0.85f, 0.0f, 0.55f, 0.0f, 0.25025025f, 0.6f, 0.0f, 0.3f, 0.6f, 0.0f, 0.0f}},
    {"Sound Design", "Ghost Behind", {0.5f, 0.6f, 0.0f, 0.0f, 0.0f, 0.06006006f, 1.0f, 0.3f, 0.8f, 0.7f, 0.0f, 0.0f}},
    {"Sound Design", "Giant Creature", {0.5f, 0.8f, 0.0f, 0.7f, 0.0f, 0.8008008f, 0.8f, 0.0f, 0.2f, 0.5f, 1.0f, 0.0f}},
    {"Sound Design", "Horror Apparition", {0.7f, 0.65f, 0.0f, 0.15f, 0.0f, 0.3003003f, 0.6f, 0.0f, 0.6f, 0.85f, 0.0f, 0.0f}},
    {"Sound Design", "Hyper Distance", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.9f, 0.5f, 0.0f}},
    {"Sound Design", "Hyper Height", {0.5f, 1.0f, 0.0f, 0.55f, 0.0f, 0.2002002f, 1.0f, 0.2f, 0.4f, 0.1f, 0.0f, 0.0f}},
    {"Sound Design", "Impossible Position", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01001001f, 1.0f, 0.8f, 0.0f, 0.5f, 0.0f, 0.0f}},
    {"Sound Design", "Pits Of Hell", {0.5f, 0.0f, 0.0f, 0.1f, 0.0f, 0.9009009f, 0.4f, 0.0f, 0.2f, 0.9f, 1.0f, 0.0f}},
    {"Sound Design", "Roomtone Maker", {0.5f, 0.55f, 0.0f, 0.2f, 0.0f, 0.3003003f, 0.3f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
    {"Sound Design", "Spectral Voice", {0.45f, 0.7f, 0.0f, 0.35f, 0.0f, 0.35035035f, 0.5f, 0.0f, 0.7f, 0.9f, 0.0f, 0.0f}},
    {"Sound Design", "Tiny Creature", {0.6f, 0.2f, 0.0f, 0.6f, 0.0f, 0.04004004f, 1.0f, 0.0f, 0.3f, 0.1f, 0.0f, 0.0f}},

    {"Ambiences", "Distant City", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.7807808f, 0.9f, 0.0f, 0.0f, 0.75f, 0.3f, 0.0f}},
    {"Ambiences", "Distant Thunder", {0.5f, 0.75f, 0.0f, 0.55f, 0.0f, 0.950951f, 0.95f, 0.0f, 0.0f, 0.85f, 1.0f, 0.0f}},
    {"Ambiences", "Forest Canopy", {0.5f, 0.9f, 0.0f, 0.9f, 0.0f, 0.3003003f, 1.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.0f}},
    {"Ambiences", "Industrial Complex", {0.5f, 0.55f, 0.0f, 0.2f, 0.0f, 0.5205205f, 0.8f, 0.0f, 0.2f, 0.9f, 0.5f, 0.0f}},
    {"Ambiences", "Interior Hall", {0.5f, 0.6f, 0.0f, 0.3f, 0.0f, 0.4004004f, 0.8f, 0.0f, 0.1f, 0.8f, 0.0f, 0.0f}},
    {"Ambiences", "Mountain Valley", {0.5f, 0.6f, 0.0f, 1.0f, 0.0f, 0.8208208f, 0.8f, 0.0f, 0.0f, 0.6f, 0.4f, 0.0f}},
    {"Ambiences", "Open Ocean", {0.5f, 0.45f, 0.0f, 0.95f, 0.0f, 0.7007007f, 0.8f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f}},
    {"Ambiences", "Surrounding Forest", {0.5f, 0.6f, 0.0f, 0.8f, 0.0f, 0.3203203f, 1.0f, 0.0f, 0.0f, 0.55f, 0.0f, 0.0f}},
    {"Ambiences", "Underground Space", {0.5f, 0.15f, 0.0f, 0.05f, 0.0f, 0.45045045f, 0.8f, 0.0f, 0.2f, 0.95f, 0.0f, 0.0f}},
    {"Ambiences", "Urban Neighborhood", {0.5f, 0.55f, 0.0f, 0.7f, 0.0f, 0.4804805f, 0.9f, 0.0f, 0.1f, 0.55f, 0.15f, 0.0f}},

    {"Baked Game Assets", "2D Game Footsteps", {0.5f, 0.35f, 0.0f, 0.6f, 0.0f, 0.08008008f, 0.9f, 0.2f, 0.6f, 0.05f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Above Player Indicator", {0.5f, 1.0f, 0.0f, 0.6f, 0.0f, 0.12012012f, 1.0f, 0.1f, 0.5f, 0.1f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Distant Quest Marker", {0.5f, 0.65f, 0.0f, 0.7f, 0.0f, 0.6206206f, 0.5f, 0.0f, 0.6f, 0.3f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Elevated Collectible", {0.5f, 0.85f, 0.0f, 0.65f, 0.0f, 0.18018018f, 1.0f, 0.0f, 0.4f, 0.15f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Hidden Object Reveal", {0.5f, 0.5f, 0.0f, 0.4f, 0.0f, 0.26026025f, 0.8f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Horror From The Depths", {0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.8508509f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}},
    {"Baked Game Assets", "Magic Spell AOE", {0.5f, 0.55f, 0.0f, 0.5f, 0.0f, 0.2002002f, 0.8f, 0.0f, 0.0f, 0.6f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Mobile Game Pickup", {0.5f, 0.6f, 0.0f, 0.75f, 0.0f, 0.04004004f, 1.0f, 0.2f, 0.8f, 0.0f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Muffled UI", {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.1001001f, 0.8f, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Off-Screen Threat", {0.9f, 0.5f, 0.0f, 0.3f, 0.0f, 0.33033034f, 1.0f, 0.0f, 0.4f, 0.35f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Puzzle UI Confirm", {0.5f, 0.6f, 0.0f, 0.8f, 0.0f, 0.03003003f, 1.0f, 0.1f, 0.6f, 0.05f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Rear Narrator", {0.5f, 0.55f, 0.0f, 0.1f, 0.0f, 0.09009009f, 1.0f, 0.3f, 0.6f, 0.1f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Side-Scroller Flyover", {0.5f, 0.95f, 0.0f, 0.5f, 0.0f, 0.4004004f, 0.7f, 0.0f, 0.3f, 0.3f, 0.0f, 0.0f}},
    {"Baked Game Assets", "UI Front & Center", {0.5f, 0.5f, 0.0f, 0.85f, 0.0f, 0.02002002f, 1.0f, 0.15f, 0.9f, 0.0f, 0.0f, 0.0f}},
    {"Baked Game Assets", "Zombie Horde Rising", {0.5f, 0.1f, 0.0f, 0.45f, 0.0f, 0.5405405f, 0.7f, 0.0f, 0.0f, 0.6f, 0.7f, 0.0f}},

    {"Contemporary Music", "Ambient Depth", {0.5f, 0.6f, 0.0f, 0.5f, 0.0f, 0.5205205f, 0.9f, 0.0f, 0.2f, 0.85f, 0.2f, 0.0f}},
    {"Contemporary Music", "Background Vocal Layer", {0.5f, 0.6f, 0.0f, 0.45f, 0.0f, 0.3003003f, 0.85f, 0.0f, 0.3f, 0.5f, 0.0f, 0.0f}},
    {"Contemporary Music", "Backing Rap Flow", {0.62f, 0.55f, 0.0f, 0.55f, 0.0f, 0.16016015f, 0.6f, 0.0f, 0.5f, 0.25f, 0.0f, 0.0f}},
    {"Contemporary Music", "Chorus Anticipation", {0.5f, 0.65f, 0.0f, 0.55f, 0.0f, 0.25025025f, 0.5f, 0.0f, 0.1f, 0.6f, 0.0f, 0.0f}},
    {"Contemporary Music", "Distant Pad Layer", {0.5f, 0.6f, 0.0f, 0.5f, 0.0f, 0.6006006f, 0.95f, 0.0f, 0.0f, 0.8f, 0.1f, 0.0f}},
    {"Contemporary Music", "Elevated Backing Vocal", {0.5f, 0.85f, 0.0f, 0.55f, 0.0f, 0.22022022f, 0.5f, 0.0f, 0.3f, 0.45f, 0.0f, 0.0f}},
    {"Contemporary Music", "Ensemble Positioning", {0.4f, 0.575f, 0.0f, 0.55f, 0.0f, 0.24024025f, 0.6f, 0.0f, 0.3f, 0.4f, 0.0f, 0.0f}},
    {"Contemporary Music", "Ethnic Instrument Focus", {0.58f, 0.55f, 0.0f, 0.7f, 0.0f, 0.13013013f, 0.8f, 0.3f, 0.5f, 0.3f, 0.0f, 0.0f}},
    {"Contemporary Music", "Front Acoustic Guitar", {0.45f, 0.5f, 0.0f, 0.8f, 0.0f, 0.09009009f, 0.9f, 0.4f, 0.4f, 0.2f, 0.0f, 0.0f}},
    {"Contemporary Music", "Hip Hop Whisper", {0.5f, 0.55f, 0.0f, 0.7f, 0.0f, 0.01001001f, 1.0f, 0.6f, 0.6f, 0.05f, 0.0f, 0.0f}},
    {"Contemporary Music", "Lead Vocal Focus", {0.5f, 0.55f, 0.0f, 0.75f, 0.0f, 0.07007007f, 1.0f, 0.3f, 0.7f, 0.2f, 0.0f, 0.0f}},
    {"Contemporary Music", "Muffled & Wet", {0.5f, 0.5f, 0.0f, 0.05f, 0.0f, 0.4204204f, 0.4f, 0.0f, 0.7f, 0.9f, 0.0f, 0.0f}},
    {"Contemporary Music", "Percussion Positioning", {0.6f, 0.5f, 0.0f, 0.55f, 0.0f, 0.2002002f, 0.7f, 0.0f, 0.3f, 0.3f, 0.0f, 0.0f}},
    {"Contemporary Music", "Rear Texture Layer", {0.5f, 0.6f, 0.0f, 0.1f, 0.0f, 0.3803804f, 0.5f, 0.0f, 0.1f, 0.7f, 0.0f, 0.0f}},
    {"Contemporary Music", "Trap Vocal Stacks", {0.5f, 0.6f, 0.0f, 0.6f, 0.0f, 0.12012012f, 0.8f, 0.3f, 0.0f, 0.25f, 0.0f, 0.0f}},

    {"Cinematic Soundtrack", "Atmospheric Backdrop", {0.5f, 0.65f, 0.0f, 0.4f, 0.0f, 0.7007007f, 0.95f, 0.0f, 0.0f, 0.85f, 0.3f, 0.0f}},
    {"Cinematic Soundtrack", "Background Atmos", {0.5f, 0.6f, 0.0f, 0.3f, 0.0f, 0.6006006f, 0.9f, 0.0f, 0.1f, 0.75f, 0.2f, 0.0f}},
    {"Cinematic Soundtrack", "Cinematic Depth Stack", {0.5f, 0.575f, 0.0f, 0.55f, 0.0f, 0.45045045f, 0.85f, 0.0f, 0.3f, 0.6f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Distant Pulse", {0.5f, 0.55f, 0.0f, 0.5f, 0.0f, 0.7507508f, 0.85f, 0.0f, 0.5f, 0.6f, 0.6f, 0.0f}},
    {"Cinematic Soundtrack", "Elevated Texture", {0.5f, 0.9f, 0.0f, 0.5f, 0.0f, 0.4204204f, 0.5f, 0.0f, 0.2f, 0.7f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Epic Choir Distance", {0.5f, 0.7f, 0.0f, 0.4f, 0.0f, 0.5805806f, 0.9f, 0.0f, 0.1f, 0.8f, 0.3f, 0.0f}},
    {"Cinematic Soundtrack", "Foreground Strings", {0.5f, 0.55f, 0.0f, 0.75f, 0.0f, 0.15015015f, 0.8f, 0.0f, 0.2f, 0.35f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Front Melody", {0.5f, 0.55f, 0.0f, 0.8f, 0.0f, 0.11011011f, 0.9f, 0.3f, 0.5f, 0.3f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Hybrid Percussion Layer", {0.5f, 0.5f, 0.0f, 0.55f, 0.0f, 0.5005005f, 0.6f, 0.0f, 0.3f, 0.5f, 0.4f, 0.0f}},
    {"Cinematic Soundtrack", "In Your Face Trailer Hit", {0.5f, 0.55f, 0.0f, 0.85f, 0.0f, 0.0f, 1.0f, 0.9f, 0.2f, 0.2f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Rear Harmonic Layer", {0.5f, 0.6f, 0.0f, 0.15f, 0.0f, 0.4004004f, 0.5f, 0.0f, 0.2f, 0.7f, 0.0f, 0.0f}},
    {"Cinematic Soundtrack", "Slow-Burn Arpeggio", {0.5f, 0.175f, 0.0f, 0.165f, 0.0f, 0.9209209f, 0.6f, 0.1f, 0.75f, 0.7f, 0.5f, 0.0f}},
    {"Cinematic Soundtrack", "Slowburner Pad", {0.5f, 0.175f, 0.0f, 0.165f, 0.0f, 0.9209209f, 0.6f, 0.1f, 0.75f, 0.7f, 0.5f, 0.0f}},
    {"Cinematic Soundtrack", "Trailer Braams Depth", {0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.8008008f, 0.85f, 0.0f, 0.3f, 0.7f, 0.9f, 0.0f}},

    {"Orchestra & Ensembles", "Ensemble - Brass", {0.6f, 0.6f, 0.0f, 0.55f, 0.0f, 0.3803804f, 0.85f, 0.0f, 0.3f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Choir", {0.5f, 0.65f, 0.0f, 0.5f, 0.0f, 0.44044045f, 0.9f, 0.0f, 0.2f, 0.6f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Harp", {0.3f, 0.55f, 0.0f, 0.6f, 0.0f, 0.3003003f, 0.8f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Keyboards", {0.35f, 0.55f, 0.0f, 0.6f, 0.0f, 0.2902903f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Percussion", {0.5f, 0.6f, 0.0f, 0.5f, 0.0f, 0.4204204f, 0.9f, 0.0f, 0.3f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Soloists", {0.5f, 0.55f, 0.0f, 0.7f, 0.0f, 0.18018018f, 0.85f, 0.0f, 0.6f, 0.4f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Strings", {0.5f, 0.5f, 0.0f, 0.65f, 0.0f, 0.25025025f, 0.8f, 0.0f, 0.1f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Ensemble - Woodwinds", {0.5f, 0.55f, 0.0f, 0.6f, 0.0f, 0.3203203f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Bassoons", {0.55f, 0.55f, 0.0f, 0.6f, 0.0f, 0.33033034f, 0.8f, 0.0f, 0.6f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Cellos", {0.65f, 0.5f, 0.0f, 0.65f, 0.0f, 0.25025025f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Choir", {0.5f, 0.68f, 0.0f, 0.5f, 0.0f, 0.45045045f, 0.9f, 0.0f, 0.35f, 0.6f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Clarinets & Oboes", {0.47f, 0.55f, 0.0f, 0.6f, 0.0f, 0.3103103f, 0.8f, 0.0f, 0.6f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Double Basses", {0.75f, 0.5f, 0.0f, 0.6f, 0.0f, 0.3003003f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - First Violins", {0.28f, 0.5f, 0.0f, 0.65f, 0.0f, 0.23023023f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Flutes & Piccolo", {0.44f, 0.57f, 0.0f, 0.6f, 0.0f, 0.3003003f, 0.8f, 0.0f, 0.6f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - French Horns", {0.35f, 0.6f, 0.0f, 0.55f, 0.0f, 0.37037036f, 0.85f, 0.0f, 0.4f, 0.6f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Harp & Celesta", {0.25f, 0.55f, 0.0f, 0.6f, 0.0f, 0.2902903f, 0.8f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Low Brass", {0.7f, 0.6f, 0.0f, 0.55f, 0.0f, 0.3903904f, 0.85f, 0.0f, 0.4f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Orchestral Percussion", {0.45f, 0.62f, 0.0f, 0.5f, 0.0f, 0.43043044f, 0.9f, 0.0f, 0.4f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Second Violins", {0.4f, 0.5f, 0.0f, 0.65f, 0.0f, 0.25025025f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Soloist Front Stage", {0.5f, 0.55f, 0.0f, 0.75f, 0.0f, 0.15015015f, 0.9f, 0.0f, 0.7f, 0.35f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Timpani", {0.55f, 0.62f, 0.0f, 0.5f, 0.0f, 0.44044045f, 0.9f, 0.0f, 0.5f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Trumpets", {0.6f, 0.6f, 0.0f, 0.55f, 0.0f, 0.3903904f, 0.85f, 0.0f, 0.5f, 0.55f, 0.0f, 0.0f}},
    {"Orchestra & Ensembles", "Instrument - Violas", {0.58f, 0.5f, 0.0f, 0.65f, 0.0f, 0.25025025f, 0.8f, 0.0f, 0.4f, 0.5f, 0.0f, 0.0f}},

    {"Spatial Utilities", "Depth Layer 01 - Close", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.05005005f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Spatial Utilities", "Depth Layer 02 - Near", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.2002002f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Spatial Utilities", "Depth Layer 03 - Mid", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.4004004f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Spatial Utilities", "Depth Layer 04 - Far", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.6006006f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Spatial Utilities", "Depth Layer 05 - Distant", {0.5f, 0.5f, 0.0f, 0.6f, 0.0f, 0.8508509f, 1.0f, 0.25f, 0.5f, 0.35f, 0.2f, 0.0f}},
    {"Spatial Utilities", "Front Rear Separation - Front", {0.5f, 0.5f, 0.0f, 0.75f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Front Rear Separation - Front Aggressive", {0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Front Rear Separation - Rear", {0.5f, 0.5f, 0.0f, 0.25f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Front Rear Separation - Rear Aggressive", {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Height Exaggeration", {0.5f, 0.8f, 0.0f, 0.5f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Height Exaggeration Aggressive", {0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.1001001f, 1.0f, 0.25f, 0.5f, 0.35f, 0.0f, 0.0f}},
    {"Spatial Utilities", "LFE Maker", {0.49706745f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Spatial Utilities", "Surround Downmix - Rear", {0.5f, 0.5f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Surround Downmix - Rear Aggressive", {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Surround Height Downmix - Top Front", {0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Surround Height Downmix - Top Middle", {0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Spatial Utilities", "Surround Height Downmix - Top Rear", {0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
};
// clang-format on
} // namespace kestralune::factory_presets
