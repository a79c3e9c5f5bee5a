#pragma once
// The file half of PatchServices on this machine's file system, for tests
// that supply the window half themselves; Base is PatchServices or a
// scripted window half over it.
#include <string>

#include "converter/file_io.h"
#include "converter/generate_patch.h"
#include "converter/patch_file.h"

namespace tvtest {

template <class Base>
class DiskFiles : public Base {
 public:
  bool FileExists(const app::FilePath& path) override { return app::FileExists(path); }
  app::PatchFileStatus WritePatch(const app::FilePath& costumePath, const app::PatchPlan& plan,
                                  const app::FilePath& target) override {
    return app::WritePatchFile(costumePath, plan, target);
  }
  app::FilePath DesktopFolder() override { return app::DesktopFolder(); }
};

}  // namespace tvtest
