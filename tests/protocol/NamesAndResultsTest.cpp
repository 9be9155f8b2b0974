/*
 * Checks which names itemname::isValidName accepts and which it rejects. It accepts the empty
 * name, spaces, hyphens, underscores and parentheses, and rejects dots, path and wildcard
 * characters, quotes, angle brackets, the pipe, the tilde and any character beyond ASCII. It also
 * checks the texts that resultcode::describe gives a user for result codes.
 */
#include <gtest/gtest.h>

#include "protocol/ItemNameRules.h"
#include "protocol/ResultCodes.h"

TEST (ItemNameRules, ValidNames)
{
    struct Case
    {
        juce::String name;
        bool valid;
    };
    const Case cases[] = {
        { "Song 1", true },
        { "", true },
        { "A-b_c (2)", true },
        { "a.b", false },
        { "a/b", false },
        { "a\\b", false },
        { "a:b", false },
        { "a*b", false },
        { "a?b", false },
        { "a\"b", false },
        { "a<b", false },
        { "a>b", false },
        { "a|b", false },
        { "a~b", false },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (itemname::isValidName (c.name), c.valid) << c.name;
}

TEST (ResultCodes, TextsAUserReads)
{
    // Success has an empty text, so there is nothing to show. A code with no text of its own, such
    // as 9, gets the same "Communication Error" as the version timeout.
    EXPECT_EQ (resultcode::describe (resultcode::kSuccess), juce::String());
    EXPECT_EQ (resultcode::describe (resultcode::kRefused), "refused by the device");
    EXPECT_EQ (resultcode::describe (resultcode::kVersionTimeout), "Communication Error");
    EXPECT_EQ (resultcode::describe (9), "Communication Error");
}
