/*
 * Checks that the factory turns a type number into a component of that type which has its name but
 * no pins, channels or programs yet, and that a type it does not handle gives null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/project.h"
#include "processors/processor_components.h"

namespace {

TEST(ProcessorComponents, EachTypeGetsItsClassWithoutPins) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    struct Case { int type; const char* name; } cases[] = {{7, "Multi Effect"}, {15, "Arpeggiator"}, {16, "Chord"}};
    for (const Case& c : cases) {
        std::unique_ptr<CComp> comp(createProcessorComponent(project.get(), c.type));
        ASSERT_NE(comp, nullptr);
        EXPECT_EQ(comp->type, c.type);
        EXPECT_EQ(comp->getName(), c.name);
        EXPECT_EQ(comp->midiInputs.count + comp->audioInputs.count + comp->outputChannels.count, 0);
        EXPECT_EQ(comp->programs.count, 0);
    }
    EXPECT_EQ(createProcessorComponent(project.get(), 3), nullptr);
}

}  // namespace
