// WritePatchFile on real files: the costume is opened and its head tested,
// then something happens to it, then the patch is written. Whatever
// happened, the result is the patch of the file that was tested or a
// refusal with the earlier output intact, never a patch of other bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "converter/file_io.h"
#include "converter/format/npk_format.h"
#include "converter/patch_file.h"
#include "converter/patch_template.h"
#include "converter/splice.h"
#include "tests/support/scratch_folder.h"

namespace {

using tvtest::Bytes;
using tvtest::ReadBytes;
namespace fs = std::filesystem;

app::ByteBuffer Img(char fill, std::size_t size) {
  app::ByteBuffer bytes = Bytes(std::string("Neople Img File\0", 16));
  bytes.resize(size, static_cast<unsigned char>(fill));
  return bytes;
}

void Overwrite(const fs::path& path, const app::ByteBuffer& bytes) {  // in place, same file
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files besides the costume, the patch and the file renamed over the costume.
std::size_t StrayFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    count += name != "costume.img" && name != "patch.NPK" && name != "other.img";
  }
  return count;
}

struct Case {
  const char* what;
  std::function<void(const tvtest::ScratchFolder&, const fs::path& costume)> meanwhile;
  bool written;  // else refused as changed
};

// Many pages long, so a change in the middle lies outside the tested head.
const app::ByteBuffer kTested = Img('A', 300000);

const Case kCases[] = {
    {"nothing happens", [](auto&, auto&) {}, true},
    {"another file is renamed over the name",
     [](const tvtest::ScratchFolder& folder, const fs::path& costume) {
       folder.Write("other.img", Bytes("PK\x03\x04 an archive, not an image"));
       std::error_code error;  // Windows may refuse while the file is open: the same outcome
       fs::rename(folder.path() / "other.img", costume, error);
     },
     true},
    {"the name is deleted",
     [](auto&, const fs::path& costume) {
       std::error_code error;
       fs::remove(costume, error);
     },
     true},
    {"rewritten in place with another head",
     [](auto&, const fs::path& costume) { Overwrite(costume, Bytes("PK\x03\x04 an archive")); }, false},
    {"rewritten in place past the head, same size",
     [](auto&, const fs::path& costume) {
       app::ByteBuffer changed = kTested;
       changed[200000] = 'B';
       Overwrite(costume, changed);
     },
     false},
    {"grown",
     [](auto&, const fs::path& costume) { std::ofstream(costume, std::ios::binary | std::ios::app) << "more"; }, false},
    {"cut short", [](auto&, const fs::path& costume) { fs::resize_file(costume, 100000); }, false},
    {"cut to nothing", [](auto&, const fs::path& costume) { fs::resize_file(costume, 0); }, false},
};

TEST(WritePatchFile, CostumeChangedBetweenHeaderTestAndCopy) {
  const app::PatchTemplate set = app::BuiltinTemplate(0);
  const std::optional<app::PatchPlan> plan = app::PlanSplice(set.npk, set.placeholder);
  ASSERT_TRUE(plan);
  const app::ByteBuffer expected = *app::SplicePatch(set.npk, set.placeholder, kTested);
  for (const Case& c : kCases) {
    tvtest::ScratchFolder folder;
    const fs::path costumePath = folder.path() / "costume.img";
    folder.Write("costume.img", kTested);
    // An old costume, so a later write shows in its time stamp.
    fs::last_write_time(costumePath, fs::last_write_time(costumePath) - std::chrono::hours(1));
    const std::string target = folder.Write("patch.NPK", Bytes("earlier patch"));

    const app::SourceFile costume = app::SourceFile::Open(costumePath.string());
    ASSERT_TRUE(costume.IsOpen()) << c.what;
    app::ByteBuffer head(app::ImgHeaderSize);
    ASSERT_EQ(costume.ReadAt(0, head), 32) << c.what;
    c.meanwhile(folder, costumePath);
    const app::PatchFileStatus status = app::WritePatchFile(costume, head, *plan, target);

    if (c.written) {
      EXPECT_EQ(status, app::PatchFileStatus::Written) << c.what;
      EXPECT_TRUE(ReadBytes(target) == expected) << c.what << ": not the patch of the tested file";
    } else {
      EXPECT_EQ(status, app::PatchFileStatus::CostumeChanged) << c.what;
      EXPECT_EQ(ReadBytes(target), Bytes("earlier patch")) << c.what;
    }
    EXPECT_EQ(StrayFiles(folder.path()), 0u) << c.what << ": a temporary file was left";
  }
}

}  // namespace
