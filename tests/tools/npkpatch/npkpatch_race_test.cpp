// npkpatch against a hostile world: a costume swapped for another file while
// the command runs, and a run killed in the middle of writing.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "npkpatch_process.h"

namespace {

using npkpatch_test::Costume;
using npkpatch_test::ExpectedPatch;
using npkpatch_test::Npkpatch;
using npkpatch_test::ProcessResult;
using tvtest::Bytes;
using tvtest::ReadBytes;
namespace fs = std::filesystem;

#ifdef _WIN32
constexpr int kRuns = 20;  // each run starts a Wine process
#else
constexpr int kRuns = 150;
#endif

// While npkpatch runs again and again, another thread keeps putting an IMG
// and a file that is none in the costume's place, each by an atomic rename.
// Each run must write the patch of the IMG or refuse; a patch of the other
// file (tested on one open, read on another) must never appear.
TEST(NpkpatchRace, CostumeSwappedWhileTheCommandRuns) {
  tvtest::ScratchFolder folder;
  const app::ByteBuffer img = Costume(std::string(100000, 'i'));
  const app::ByteBuffer other = Bytes(std::string(60000, 'x'));
  folder.Write("img.src", img);
  folder.Write("other.src", other);
  folder.Write("costume.img", img);
  const app::ByteBuffer expected = ExpectedPatch(0, img);

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (bool useImg = false; !stop; useImg = !useImg) {
      std::error_code error;
      fs::copy_file(folder.path() / (useImg ? "img.src" : "other.src"), folder.path() / "next.tmp",
                    fs::copy_options::overwrite_existing, error);
      fs::rename(folder.path() / "next.tmp", folder.path() / "costume.img", error);
    }
  });
  int written = 0, refused = 0;
  for (int run = 0; run < kRuns; ++run) {
    const ProcessResult result = Npkpatch({"--class", "0", "--out", folder.File("patch.NPK"), "costume.img"}, folder);
    if (result.status == 0) {
      ++written;
      ASSERT_TRUE(ReadBytes(folder.path() / "patch.NPK") == expected) << "run " << run << ": a patch of another file";
    } else {
      ++refused;
      EXPECT_EQ(result.status, 1) << result.err;
    }
  }
  stop = true;
  swapper.join();
  std::printf("%d patches written, %d runs refused\n", written, refused);
}

// A run killed while it writes leaves its temporary file (and the earlier
// patch as it was); the next run for the same target removes it.
TEST(NpkpatchRace, NextRunRemovesWhatAKilledRunLeft) {
  tvtest::ScratchFolder folder;
  // A costume large enough to be killed in the middle of: sparse, so it
  // costs no disk until copied.
  folder.Write("huge.img", Costume(""));
  fs::resize_file(folder.path() / "huge.img", std::uint64_t{16} << 30);
  folder.Write("patch.NPK", Bytes("earlier patch"));
  const auto temporaries = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().filename().string().rfind(".npk-", 0) == 0) found.push_back(entry.path());
    return found;
  };

  {
    npkpatch_test::Running killed({"--class", "0", "--out", folder.File("patch.NPK"), "huge.img"}, folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (temporaries().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    killed.Kill();
    killed.Wait();
  }
  ASSERT_EQ(temporaries().size(), 1u) << "the killed run should have left its temporary file";
  EXPECT_EQ(ReadBytes(folder.path() / "patch.NPK"), Bytes("earlier patch"));

  folder.Write("small.img", Costume("small"));
  const ProcessResult next = Npkpatch({"--class", "0", "--out", folder.File("patch.NPK"), "small.img"}, folder);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(temporaries().empty());
  EXPECT_TRUE(ReadBytes(folder.path() / "patch.NPK") == ExpectedPatch(0, Costume("small")));
}

}  // namespace
