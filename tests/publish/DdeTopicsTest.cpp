#include "publish/DdeTopics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnix {
namespace {

using Kind = DdeItem::Kind;

TEST(DdeTopics, TopicsMatchWithoutRegardToCase) {
    const struct {
        const char* name;
        std::optional<DdeTopic> topic;
    } cases[] = {
        {"PTData", DdeTopic::PTData},
        {"ptdata", DdeTopic::PTData},
        {"Readings", DdeTopic::ReadingItems},
        {"READINGS", DdeTopic::ReadingItems},
        {"System", DdeTopic::System},
        {"system", DdeTopic::System},
        {"Alarms", DdeTopic::Alarms},
        {"ALARMS", DdeTopic::Alarms},
        {"", std::nullopt},
        {"PTData ", std::nullopt},
        {"Reading", std::nullopt},
        {"Live", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindDdeTopic(c.name), c.topic) << '"' << c.name << '"';
    }
    EXPECT_EQ(NameOf(DdeTopic::PTData), "PTData");
    EXPECT_EQ(NameOf(DdeTopic::ReadingItems), "Readings");
    EXPECT_EQ(NameOf(DdeTopic::System), "System");
}

TEST(DdeTopics, ItemsAreFoundByTheirNames) {
    const struct {
        DdeTopic topic;
        const char* name;
        std::optional<DdeItem> item;
    } cases[] = {
        // The table's item exactly, as ever.
        {DdeTopic::PTData, "Live", DdeItem{DdeTopic::PTData, Kind::Live}},
        {DdeTopic::PTData, "live", std::nullopt},
        {DdeTopic::PTData, "LIVE", std::nullopt},
        {DdeTopic::PTData, "TopicItemList", std::nullopt},
        {DdeTopic::PTData, "T17", std::nullopt},
        // The CSV header's names, without regard to case.
        {DdeTopic::ReadingItems, "T0", DdeItem{DdeTopic::ReadingItems, Kind::Reading, 0}},
        {DdeTopic::ReadingItems, "T17", DdeItem{DdeTopic::ReadingItems, Kind::Reading, 17}},
        {DdeTopic::ReadingItems, "t17", DdeItem{DdeTopic::ReadingItems, Kind::Reading, 17}},
        {DdeTopic::ReadingItems, "T119", DdeItem{DdeTopic::ReadingItems, Kind::Reading, 119}},
        {DdeTopic::ReadingItems, "Time", DdeItem{DdeTopic::ReadingItems, Kind::Time}},
        {DdeTopic::ReadingItems, "TIME", DdeItem{DdeTopic::ReadingItems, Kind::Time}},
        {DdeTopic::ReadingItems, "topicitemlist",
         DdeItem{DdeTopic::ReadingItems, Kind::TopicItemList}},
        {DdeTopic::ReadingItems, "T120", std::nullopt},
        {DdeTopic::ReadingItems, "T07", std::nullopt},
        {DdeTopic::ReadingItems, "T00", std::nullopt},
        {DdeTopic::ReadingItems, "T-1", std::nullopt},
        {DdeTopic::ReadingItems, "T+1", std::nullopt},
        {DdeTopic::ReadingItems, "T 1", std::nullopt},
        {DdeTopic::ReadingItems, "T1x", std::nullopt},
        {DdeTopic::ReadingItems, "T", std::nullopt},
        {DdeTopic::ReadingItems, "T99999999999", std::nullopt},
        {DdeTopic::ReadingItems, "17", std::nullopt},
        {DdeTopic::ReadingItems, "Live", std::nullopt},
        {DdeTopic::ReadingItems, "Status", std::nullopt},
        // The alarms: the list, and each channel's name and alarm.
        {DdeTopic::Alarms, "Active", DdeItem{DdeTopic::Alarms, Kind::ActiveAlarms}},
        {DdeTopic::Alarms, "active", DdeItem{DdeTopic::Alarms, Kind::ActiveAlarms}},
        {DdeTopic::Alarms, "UNACKNOWLEDGED", DdeItem{DdeTopic::Alarms, Kind::Unacknowledged}},
        {DdeTopic::Alarms, "N17", DdeItem{DdeTopic::Alarms, Kind::ChannelName, 17}},
        {DdeTopic::Alarms, "a119", DdeItem{DdeTopic::Alarms, Kind::AlarmState, 119}},
        {DdeTopic::Alarms, "A120", std::nullopt},
        {DdeTopic::Alarms, "N07", std::nullopt},
        {DdeTopic::Alarms, "T17", std::nullopt},
        {DdeTopic::Alarms, "TopicItemList", DdeItem{DdeTopic::Alarms, Kind::TopicItemList}},
        {DdeTopic::ReadingItems, "A17", std::nullopt},
        // The standard names.
        {DdeTopic::System, "Topics", DdeItem{DdeTopic::System, Kind::Topics}},
        {DdeTopic::System, "SysItems", DdeItem{DdeTopic::System, Kind::SysItems}},
        {DdeTopic::System, "sysitems", DdeItem{DdeTopic::System, Kind::SysItems}},
        {DdeTopic::System, "Formats", DdeItem{DdeTopic::System, Kind::Formats}},
        {DdeTopic::System, "Status", DdeItem{DdeTopic::System, Kind::Status}},
        {DdeTopic::System, "TopicItemList", DdeItem{DdeTopic::System, Kind::TopicItemList}},
        {DdeTopic::System, "Help", std::nullopt},
        {DdeTopic::System, "T1", std::nullopt},
        {DdeTopic::System, "Time", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindDdeItem(c.topic, c.name), c.item) << NameOf(c.topic) << "!" << c.name;
    }
}

TEST(DdeTopics, ItemsAreNamedAsTheyAreFound) {
    for (DdeTopic topic : AllDdeTopics) {
        for (const char* name : {"Live", "T0", "T17", "T119", "Time", "TopicItemList", "Topics",
                                 "SysItems", "Formats", "Status", "Active", "N0", "A119"}) {
            if (const std::optional<DdeItem> item = FindDdeItem(topic, name)) {
                EXPECT_EQ(NameOf(*item), name);
            }
        }
    }
}

TEST(DdeTopics, WhatMayBeRequestedAndLinked) {
    const DdeItem live{DdeTopic::PTData, Kind::Live};
    const DdeItem reading{DdeTopic::ReadingItems, Kind::Reading, 5};
    const DdeItem time{DdeTopic::ReadingItems, Kind::Time};
    const DdeItem readingsList{DdeTopic::ReadingItems, Kind::TopicItemList};
    const DdeItem status{DdeTopic::System, Kind::Status};
    const struct {
        const char* what;
        DdeItem item;
        unsigned format;
        bool served;
        bool linked;
    } cases[] = {
        {"Live in CF_TEXT", live, 1, true, true},
        {"Live in CF_UNICODETEXT", live, 13, false, false},
        {"Live in CF_OEMTEXT", live, 7, false, false},
        {"a reading in CF_TEXT", reading, 1, true, true},
        {"a reading in CF_UNICODETEXT", reading, 13, true, true},
        {"a reading in CF_BITMAP", reading, 2, false, false},
        {"the time in CF_UNICODETEXT", time, 13, true, true},
        {"the readings' item list", readingsList, 1, true, false},
        {"the system's status", status, 13, true, false},
        {"the system's status in CF_OEMTEXT", status, 7, false, false},
        {"the active alarms", DdeItem{DdeTopic::Alarms, Kind::ActiveAlarms}, 13, true, true},
        {"the unacknowledged count", DdeItem{DdeTopic::Alarms, Kind::Unacknowledged}, 1, true,
         true},
        {"a channel's alarm", DdeItem{DdeTopic::Alarms, Kind::AlarmState, 3}, 1, true, true},
        {"the alarms' item list", DdeItem{DdeTopic::Alarms, Kind::TopicItemList}, 1, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsServedIn(c.item, c.format), c.served) << c.what;
        EXPECT_EQ(MayLink(c.item, c.format), c.linked) << c.what;
    }
}

TEST(DdeTopics, OnlyTheReadingsTopicsCountAsLinks) {
    EXPECT_TRUE(CountsAsLink(DdeTopic::PTData));
    EXPECT_TRUE(CountsAsLink(DdeTopic::ReadingItems));
    EXPECT_FALSE(CountsAsLink(DdeTopic::System));
}

}  // namespace
}  // namespace tarnix
