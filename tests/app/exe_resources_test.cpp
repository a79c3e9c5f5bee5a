// What the two shipped programs, TarnwickVelmora.exe and npkpatch.exe, carry:
// version resources and the program's icon, read back the way the shell
// reads them; manifests, read by the loader's own activation contexts and
// parsed by MSXML; and PE headers that show neither the build's time nor
// its folders.
#include <gtest/gtest.h>
#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/handles.h"

namespace tvtest {
namespace {

struct Program {
  const char* path;
  const char* file;         // OriginalFilename
  const char* description;  // FileDescription
  const char* identity;     // the manifest's assemblyIdentity name
};

const Program kPrograms[] = {
    {TV_EXE_PATH, "TarnwickVelmora.exe", "TarnwickVelmora 无时装补丁生成器", "TarnwickVelmora.TarnwickVelmora"},
    {TV_NPKPATCH_PATH, "npkpatch.exe", "TarnwickVelmora 无时装补丁生成器（命令行）", "TarnwickVelmora.npkpatch"},
};

std::vector<char> VersionBlock(const char* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data())) block.clear();
  return block;
}

std::string VersionString(std::vector<char>& block, const std::string& name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = "\\StringFileInfo\\080404b0\\" + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr) {
    return "(missing)";
  }
  return value;
}

TEST(ExeResources, VersionNamesTheProductAndVersionOnePointOne) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file);
    std::vector<char> block = VersionBlock(program.path);
    ASSERT_FALSE(block.empty()) << "no version resource in " << program.path;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0804) << "Chinese (PRC)";
    EXPECT_EQ(translation[1], 1200) << "Unicode strings";

    const struct {
      const char* name;
      const char* value;
    } strings[] = {
        {"ProductName", "TarnwickVelmora"},
        {"ProductVersion", "1.1"},
        {"FileVersion", "1.1.0.0"},
        {"OriginalFilename", program.file},
        {"FileDescription", program.description},
    };
    for (const auto& s : strings) EXPECT_EQ(VersionString(block, s.name), s.value) << s.name;
  }
}

// The 32-bit BGRA pixels (top-down) of one size in an icon file.
std::vector<std::uint32_t> IconFilePixels(int size) {
  std::ifstream in(TV_ICON_PATH, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::uint32_t> pixels;
  if (file.size() < 6) return pixels;
  for (unsigned n = 0; n < u16(4); ++n) {
    const size_t entry = 6 + 16 * n;
    if (file[entry] != size) continue;
    const size_t bits = u32(entry + 12) + 40;
    for (int y = size - 1; y >= 0; --y) {  // stored bottom-up
      for (int x = 0; x < size; ++x) pixels.push_back(u32(bits + 4 * (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x))));
    }
  }
  return pixels;
}

std::vector<std::uint32_t> IconPixels(HICON icon, int size) {
  ICONINFO info{};
  std::vector<std::uint32_t> pixels;
  if (!GetIconInfo(icon, &info)) return pixels;
  tk::BitmapHandle colour(info.hbmColor);
  tk::BitmapHandle mask(info.hbmMask);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  tk::WindowDc screen(nullptr);
  if (GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS) !=
      size) {
    pixels.clear();
  }
  return pixels;
}

TEST(ExeResources, IconGroupOneHoldsTheArtworksIconInEverySize) {
  EXPECT_EQ(ExtractIconExA(TV_EXE_PATH, -1, nullptr, nullptr, 0), 1u) << "one icon, shown for the exe";
  const HMODULE exe = LoadLibraryExA(TV_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  for (int size : {16, 24, 32, 48}) {
    SCOPED_TRACE("size " + std::to_string(size));
    tk::IconHandle icon(static_cast<HICON>(LoadImageA(exe, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0)));
    ASSERT_TRUE(icon);
    const std::vector<std::uint32_t> want = IconFilePixels(size);
    ASSERT_EQ(want.size(), static_cast<size_t>(size * size)) << "size missing from the icon file";
    EXPECT_EQ(IconPixels(icon.get(), size), want) << "not the artwork's own picture at this size";
  }
  FreeLibrary(exe);
}

// ---- Manifests ----

// The text of manifest resource 1, the one CreateProcess reads.
std::string ManifestText(const char* path) {
  std::string text;
  const HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1) /* CREATEPROCESS_MANIFEST_RESOURCE_ID */,
                                  MAKEINTRESOURCEA(24) /* RT_MANIFEST */)) {
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(std::max(length, 0)));
  return wide;
}

std::string Narrow(const wchar_t* wide) {
  std::string text;
  for (; wide && *wide; ++wide) text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  return text;
}

class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  BSTR* Put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }

 private:
  BSTR b_ = nullptr;
};

class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

// IID_IXMLDOMDocument2, which no import library of the toolchain holds.
constexpr IID kXmlDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// The manifest in MSXML: a strict XML parser, so a manifest that is not
// well-formed XML fails here even where the loader would shrug it off.
class ParsedManifest {
 public:
  explicit ParsedManifest(const std::string& text) {
    CLSID documentClass{};
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass))) {
      error_ = "MSXML 3 is not registered";
      return;
    }
    if (FAILED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, kXmlDocument2,
                                reinterpret_cast<void**>(document_.Put())))) {
      error_ = "no MSXML document";
      return;
    }
    document_->put_async(VARIANT_FALSE);
    document_->put_validateOnParse(VARIANT_FALSE);
    document_->put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Bstr xml(Wide(text));
    if (FAILED(document_->loadXML(xml.get(), &loaded)) || loaded != VARIANT_TRUE) {
      tk::ComPtr<IXMLDOMParseError> parseError;
      Bstr reason;
      long line = 0;
      if (SUCCEEDED(document_->get_parseError(parseError.Put())) && parseError) {
        parseError->get_reason(reason.Put());
        parseError->get_line(&line);
      }
      error_ = "not well-formed XML, line " + std::to_string(line) + ": " + Narrow(reason.get());
      return;
    }
    SetProperty(L"SelectionLanguage", L"XPath");
    SetProperty(L"SelectionNamespaces",
                L"xmlns:a='urn:schemas-microsoft-com:asm.v1' xmlns:v3='urn:schemas-microsoft-com:asm.v3' "
                L"xmlns:c='urn:schemas-microsoft-com:compatibility.v1' "
                L"xmlns:ws5='http://schemas.microsoft.com/SMI/2005/WindowsSettings' "
                L"xmlns:ws16='http://schemas.microsoft.com/SMI/2016/WindowsSettings'");
  }

  const std::string& Error() const { return error_; }

  // The texts of the nodes an XPath selects, in document order.
  std::vector<std::string> Select(const wchar_t* xpath) const {
    std::vector<std::string> texts;
    tk::ComPtr<IXMLDOMNodeList> nodes;
    Bstr query(xpath);
    if (!document_ || FAILED(document_->selectNodes(query.get(), nodes.Put())) || !nodes) return texts;
    long count = 0;
    nodes->get_length(&count);
    for (long i = 0; i < count; ++i) {
      tk::ComPtr<IXMLDOMNode> node;
      Bstr text;
      if (SUCCEEDED(nodes->get_item(i, node.Put())) && node && SUCCEEDED(node->get_text(text.Put())))
        texts.push_back(Narrow(text.get()));
    }
    return texts;
  }

 private:
  void SetProperty(const wchar_t* name, const wchar_t* value) {
    Bstr property(name);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    document_->setProperty(property.get(), v);
    VariantClear(&v);
  }

  tk::ComPtr<IXMLDOMDocument2> document_;
  std::string error_;
};

using Texts = std::vector<std::string>;

// Windows 7, 8, 8.1, and 10 (which 11 shares).
const Texts kSupportedOs = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};

TEST(ExeManifest, BothProgramsCarryAWellFormedManifestWithTheirSettings) {
  ComApartment com;
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file);
    const std::string text = ManifestText(program.path);
    ASSERT_FALSE(text.empty()) << "no manifest resource 1 in " << program.path;
    const ParsedManifest manifest(text);
    ASSERT_EQ(manifest.Error(), "");

    const struct {
      const wchar_t* xpath;
      Texts want;
    } cases[] = {
        {L"/a:assembly/@manifestVersion", {"1.0"}},
        {L"/a:assembly/a:assemblyIdentity/@name", {program.identity}},
        {L"/a:assembly/a:assemblyIdentity/@version", {"1.1.0.0"}},
        {L"/a:assembly/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel/@level",
         {"asInvoker"}},
        {L"/a:assembly/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel/@uiAccess",
         {"false"}},
        {L"/a:assembly/c:compatibility/c:application/c:supportedOS/@Id", kSupportedOs},
        {L"/a:assembly/v3:application/v3:windowsSettings/ws5:dpiAware", {"false"}},
        {L"/a:assembly/v3:application/v3:windowsSettings/ws16:dpiAwareness", {"unaware"}},
        {L"/a:assembly/v3:application/v3:windowsSettings/ws16:longPathAware", {"false"}},
        // No common-controls 6 (or any other) dependency: it would change
        // how the drop-down and the dialogs look.
        {L"//a:dependency", {}},
        {L"/a:assembly/v3:application/v3:windowsSettings/*", {"false", "unaware", "false"}},
    };
    for (const auto& c : cases) EXPECT_EQ(manifest.Select(c.xpath), c.want) << Narrow(c.xpath);
  }
}

struct ActivationContextRelease {
  void operator()(HANDLE context) const noexcept { ReleaseActCtx(context); }
};

// What the system itself makes of the manifest: the activation context
// CreateProcess builds from resource 1.
TEST(ExeManifest, LoaderReadsRunLevelSupportedSystemsAndDpiSetting) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file);
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.path;
    request.lpResourceName = MAKEINTRESOURCEA(1) /* CREATEPROCESS_MANIFEST_RESOURCE_ID */;
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the loader refused the manifest, error " << GetLastError();
    const std::unique_ptr<void, ActivationContextRelease> owner(context);

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel,
                             sizeof runLevel, &written));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);

    unsigned char buffer[1024] = {};
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer,
                             sizeof buffer, &written))
        << "error " << GetLastError();
    // Two layouts are in use: {GUID Id; DWORD Type} after a 4-byte count
    // (older headers), and {GUID Id; DWORD Type; ULONGLONG MaxVersionTested}
    // after an 8-byte aligned one (Windows 10 1903 on, and Wine).
    DWORD count = 0;
    std::memcpy(&count, buffer, sizeof count);
    const size_t header = written == 8 + 32 * size_t{count} ? 8 : 4;
    const size_t stride = header == 8 ? 32 : 20;
    ASSERT_EQ(written, header + stride * count) << count << " elements";
    Texts systems;
    for (DWORD i = 0; i < count; ++i) {
      GUID id;
      DWORD type = 0;
      std::memcpy(&id, buffer + header + stride * i, sizeof id);
      std::memcpy(&type, buffer + header + stride * i + sizeof id, sizeof type);
      if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
      wchar_t guid[40] = {};
      StringFromGUID2(id, guid, 40);
      std::string lower = Narrow(guid);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
      systems.push_back(lower);
    }
    EXPECT_EQ(systems, kSupportedOs);

    wchar_t value[32] = {};
    SIZE_T length = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                     L"dpiAware", value, 32, &length))
        << "error " << GetLastError();
    EXPECT_EQ(Narrow(value), "false");
  }
}

// ---- Reproducible binaries ----

std::vector<unsigned char> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads little-endian fields of a PE file; out-of-range reads give 0xFFFFFFFF.
struct PeFile {
  std::vector<unsigned char> bytes;

  std::uint32_t U16(size_t at) const {
    return at + 2 <= bytes.size() ? static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8) : 0xFFFFFFFFu;
  }
  std::uint32_t U32(size_t at) const {
    return at + 4 <= bytes.size() ? U16(at) | U16(at + 2) << 16 : 0xFFFFFFFFu;
  }
  size_t Coff() const { return U32(0x3C) + 4; }
  size_t Optional() const { return Coff() + 20; }
  // Data directory <index>: {RVA, size}.
  std::pair<std::uint32_t, std::uint32_t> Directory(size_t index) const {
    const size_t first = Optional() + (U16(Optional()) == 0x20B ? 112 : 96);
    return {U32(first + 8 * index), U32(first + 8 * index + 4)};
  }
  // File offset of a relative virtual address, through the section table.
  size_t Offset(std::uint32_t rva) const {
    const size_t sections = Optional() + U16(Coff() + 16);
    for (size_t n = 0; n < U16(Coff() + 2); ++n) {
      const size_t at = sections + 40 * n;
      const std::uint32_t start = U32(at + 12), size = std::max(U32(at + 8), U32(at + 16));
      if (rva >= start && rva < start + size) return U32(at + 20) + (rva - start);
    }
    return bytes.size();
  }
};

// The time stamps of a resource directory and every directory below it.
void ResourceStamps(const PeFile& pe, size_t base, size_t at, int depth, std::vector<std::uint32_t>* stamps) {
  if (depth > 3 || at + 16 > pe.bytes.size()) return;
  stamps->push_back(pe.U32(at + 4));
  const size_t entries = pe.U16(at + 12) + pe.U16(at + 14);
  for (size_t n = 0; n < entries; ++n) {
    const std::uint32_t target = pe.U32(at + 16 + 8 * n + 4);
    if (target & 0x80000000u) ResourceStamps(pe, base, base + (target & 0x7FFFFFFFu), depth + 1, stamps);
  }
}

TEST(ExeReproducible, HeadersCarryNoBuildTimeAndNoSymbols) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file);
    PeFile pe{FileBytes(program.path)};
    ASSERT_GT(pe.bytes.size(), 1024u) << "cannot read " << program.path;
    ASSERT_EQ(pe.U32(pe.Coff() - 4), 0x00004550u) << "no PE signature";
    EXPECT_EQ(pe.U32(pe.Coff() + 4), 0u) << "COFF header time stamp: the build's time, not the fixed 0";
    EXPECT_EQ(pe.U32(pe.Coff() + 8), 0u) << "a COFF symbol table: not stripped";
    EXPECT_EQ(pe.U32(pe.Coff() + 12), 0u) << "COFF symbols: not stripped";
    EXPECT_EQ(pe.Directory(6).second, 0u) << "a debug directory";

    const auto [resourceRva, resourceSize] = pe.Directory(2);
    ASSERT_NE(resourceSize, 0u) << "no resources";
    const size_t root = pe.Offset(resourceRva);
    std::vector<std::uint32_t> stamps;
    ResourceStamps(pe, root, root, 0, &stamps);
    ASSERT_GE(stamps.size(), 3u) << "type, name and language directories";
    EXPECT_EQ(stamps, std::vector<std::uint32_t>(stamps.size(), 0u)) << "resource directory time stamps";
  }
}

TEST(ExeReproducible, NoBuildFolderAppearsInEitherBinary) {
  std::vector<std::string> folders;
  for (std::string folder : {std::string(TV_SOURCE_DIR), std::string(TV_BINARY_DIR)}) {
    folders.push_back(folder);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folders.push_back(folder);  // as Wine's Z: drive spells it
  }
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.file);
    const std::vector<unsigned char> bytes = FileBytes(program.path);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << program.path;
    for (const std::string& folder : folders) {
      const auto found = std::search(bytes.begin(), bytes.end(), folder.begin(), folder.end());
      EXPECT_EQ(found, bytes.end()) << "\"" << folder << "\" at offset " << (found - bytes.begin());
    }
  }
}

}  // namespace
}  // namespace tvtest
