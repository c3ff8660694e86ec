// A fresh main window for each test, created as the program creates it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Form1.h"

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application.Initialize();
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { form.reset(); }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->ListBox1.Count(); ++i) lines.push_back(form->ListBox1.Line(i));
        return lines;
    }
    void SetLog(const std::vector<std::string>& lines) {
        form->ListBox1.Clear();
        for (const auto& line : lines) form->ListBox1.Add(line);
    }

    std::unique_ptr<TForm1> form;
};
