#pragma once
// The two shipped programs as the tests of their resources and manifests
// find them.

namespace tvtest {

struct ShippedProgram {
  const char* path;
  const char* file;         // OriginalFilename
  const char* description;  // FileDescription
  const char* identity;     // the manifest's assemblyIdentity name
};

inline const ShippedProgram kShippedPrograms[] = {
    {TV_EXE_PATH, "TarnwickVelmora.exe", "TarnwickVelmora 无时装补丁生成器", "TarnwickVelmora.TarnwickVelmora"},
    {TV_NPKPATCH_PATH, "npkpatch.exe", "TarnwickVelmora 无时装补丁生成器（命令行）", "TarnwickVelmora.npkpatch"},
};

}  // namespace tvtest
