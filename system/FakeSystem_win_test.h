// A Windows folder of the tests' own, with its template places and no marker
// value in the Run key, removed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "system/Locations.h"
#include "tests/WinFixtures_win.h"

class FakeSystem : public ::testing::Test {
  protected:
    const std::string root = "C:\\qs_system";
    const std::string windowsDir = root + "\\WINDOWS";
    const std::string folderTemplate = FolderTemplateOf(windowsDir);
    // On the real C: drive, which the fake Windows folder shares.
    const std::string stationery = StationeryOf(windowsDir);

    void SetUp() override {
        RemoveMarkerValue();
        MakeFolders(windowsDir + "\\Web");
    }
    void TearDown() override {
        RemoveMarkerValue();
        RemoveTree(root);
        DeleteFileA(stationery.c_str());
    }
};
