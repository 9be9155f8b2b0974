// The JUCE headers every translation unit of a target would otherwise parse again: the
// modules the target links, known by the JUCE_MODULE_AVAILABLE_ definitions it gets from
// quillby_juce_core, quillby_juce_audio, quillby_juce_audio_devices or quillby_juce_gui.
// Precompiled once per target (cmake/Precompiled.cmake); nothing here is of the project's own.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

#if JUCE_MODULE_AVAILABLE_juce_audio_basics
 #include <juce_audio_basics/juce_audio_basics.h>
#endif

#if JUCE_MODULE_AVAILABLE_juce_audio_devices
 #include <juce_audio_devices/juce_audio_devices.h>
#endif

#if JUCE_MODULE_AVAILABLE_juce_gui_basics
 #include <juce_graphics/juce_graphics.h>
 #include <juce_gui_basics/juce_gui_basics.h>
#endif

#if QUILLBY_PRECOMPILE_GTEST
 #include <gtest/gtest.h>
 #include <gmock/gmock.h>
#endif
