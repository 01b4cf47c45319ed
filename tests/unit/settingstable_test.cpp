// dist/jotlet.rc, the sample settings file shipped with the plugin, is the
// file a first run writes: every row of the settings table with its default,
// in the table's order, each value in the form the shell writes it.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "storage/settingrows.h"

namespace {

std::string writtenValue(const SettingRow& row)
{
    char text[16];
    switch (row.kind) {
    case INTEGER_SETTING:
        snprintf(text, sizeof(text), "%d", row.defaultValue);
        return text;
    case BOOLEAN_SETTING:
        return row.defaultValue ? "true" : "false";
    case COLOUR_SETTING:
        snprintf(text, sizeof(text), "#%02x%02x%02x", row.defaultValue & 0xFF, (row.defaultValue >> 8) & 0xFF,
                 (row.defaultValue >> 16) & 0xFF);
        return text;
    case TEXT_SETTING:
        return row.defaultText;
    }
    return "";
}

std::string firstRunFile()
{
    std::string file;
    for (int i = 0; i < settingRowCount; i++)
        file += std::string(writtenKey(settingRows[i])) + " " + writtenValue(settingRows[i]) + "\n";
    return file;
}

std::string shippedFile()
{
    std::string file;
    FILE* stream = fopen(JOTLET_DIST_RC, "rb");
    if (!stream)
        return "(cannot open " JOTLET_DIST_RC ")";
    for (int c; (c = fgetc(stream)) != EOF;)
        if (c != '\r')
            file += (char)c;
    fclose(stream);
    return file;
}

TEST(SettingsTable, ShippedSampleIsTheFirstRunFile)
{
    EXPECT_EQ(shippedFile(), firstRunFile());
}

// The colour defaults are given twice, as the shell reads them and as a
// number; the two must name one colour.
TEST(SettingsTable, ColourDefaultsAgree)
{
    for (int i = 0; i < settingRowCount; i++) {
        const SettingRow& row = settingRows[i];
        if (row.kind != COLOUR_SETTING)
            continue;
        unsigned red = 0, green = 0, blue = 0;
        ASSERT_EQ(sscanf(row.defaultText, "#%2x%2x%2x", &red, &green, &blue), 3) << row.key;
        EXPECT_EQ((unsigned)row.defaultValue, red | (green << 8) | (blue << 16)) << row.key;
    }
}

} // namespace
