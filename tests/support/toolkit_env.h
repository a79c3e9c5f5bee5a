#pragma once
// Starts the toolkit once per test program, the way the application does
// (StartToolkit, then the plain GDI font), before the first test runs.
#include <gtest/gtest.h>

#include "data/images/builtin_images.h"
#include "toolkit/core/startup.h"

namespace tvtest {

class ToolkitEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    tk::StartToolkit(data::CaptionStripPng());
    tk::CreatePlainGdiFont();
  }
};

inline ::testing::Environment* const kToolkitEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace tvtest
