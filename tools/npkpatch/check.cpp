/*
 * Checks one NPK archive for npkpatch --check: opens the file at the given path, hands each entry
 * the reader reports to EntryLine and streams the lines to standard output, then prints the
 * reader's verdict. The exit code follows only the reader's consistency flag; a file that cannot
 * be opened fails before any line is printed.
 */
#include "check.h"

#include <cstdio>
#include <string>

#include "converter/file_io.h"
#include "converter/format/npk_check.h"
#include "console_text.h"
#include "generate.h"

namespace npkpatch {
namespace {

// "entry 5  offset 41696  size 8212  version 2, 210 frames"
std::string EntryLine(const app::NpkEntry& entry) {
  std::string line = "entry " + std::to_string(entry.index) + "  offset " + std::to_string(entry.offset) + "  size " +
                     std::to_string(entry.size);
  // A zero runsTo means nothing is added; any other value is shown as the file offset the entry
  // extends to.
  if (entry.runsTo != 0) line += " (runs on to the end of the file at " + std::to_string(entry.runsTo) + ")";
  // An entry that lies outside the file returns here, before entry.img is looked at.
  if (!entry.inFile) return line + "  outside the file\n";
  return line + "  " + (entry.img ? app::DescribeImgHeader(*entry.img) : std::string("not an IMG")) + "\n";
}

}  // namespace

int Check(const std::string& path) {
  app::OpenStatus opened;
  const app::SourceFile archive = app::SourceFile::Open(PathOf(path), &opened);
  // A missing file gets its own message; every other failed open status shares one.
  if (opened == app::OpenStatus::Missing) return Fail(path + ": no such file");
  if (opened != app::OpenStatus::Ok) return Fail(path + ": cannot read the file");
  // Entry lines go out in batches: an archive may have millions.
  std::string text;
  const app::NpkCheck result = app::CheckNpk(archive, [&](const app::NpkEntry& entry) {
    text += EntryLine(entry);
    // Flushing at 65536 bytes keeps the buffered text near that size plus one line, however many
    // entries there are.
    if (text.size() >= 65536) {
      Print(stdout, text);
      text.clear();
    }
  });
  // The last, possibly partial batch and the verdict go out in one write.
  Print(stdout, text + result.verdict + "\n");
  return result.consistent ? kDone : kFailed;
}

}  // namespace npkpatch
