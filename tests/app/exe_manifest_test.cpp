// The shipped programs' manifests: read by the loader's own activation
// contexts and parsed by MSXML.
#include <gtest/gtest.h>
#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shipped_programs.h"
#include "toolkit/core/handles.h"

namespace tvtest {
namespace {

// The text of manifest resource 1, the one CreateProcess reads.
std::string ManifestText(const char* path) {
  // The manifest as raw bytes; an empty string means the module could not be mapped or holds no
  // such resource, which the caller's ASSERT turns into a failure.
  std::string text;
  // Both flags map the file only for its resources, so none of the program's code runs and none of
  // the DLLs it imports is loaded.
  const HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1) /* CREATEPROCESS_MANIFEST_RESOURCE_ID */,
                                  MAKEINTRESOURCEA(24) /* RT_MANIFEST */)) {
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // Resource data carries no terminator, so SizeofResource gives the length. The bytes are
    // copied here because the pointer is into the mapped module, which is gone after FreeLibrary.
    if (bytes) text.assign(static_cast<const char*>(bytes), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

// Converts UTF-8 to UTF-16 in one call. Each UTF-16 unit takes at least one UTF-8 byte, so
// utf8.size() units always suffice: 服 is three bytes and one unit.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  // Trims the string to the units written. A failed conversion returns 0 and leaves an empty
  // string.
  wide.resize(static_cast<size_t>(std::max(length, 0)));
  return wide;
}

// Keeps ASCII as it is and turns every other character into '?', so test messages stay printable.
// A null pointer gives an empty string.
std::string Narrow(const wchar_t* wide) {
  std::string text;
  for (; wide && *wide; ++wide) text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  return text;
}

// Owns one BSTR and frees it on destruction. Copying is deleted so that no string is freed twice.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  // Frees whatever is held before handing out the address, so a call that writes an out-parameter
  // into it never leaks the previous string.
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
  // S_FALSE, returned for a thread already in an apartment, also counts as success and is balanced
  // by CoUninitialize in the destructor.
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
  // On any failure the constructor stops with error_ set and document_ possibly null. Select
  // checks document_ before using it.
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
    // Synchronous loading makes loadXML finish parsing before it returns. With validation and
    // external resolution off, only well-formedness is judged and nothing outside the string is
    // fetched.
    document_->put_async(VARIANT_FALSE);
    document_->put_validateOnParse(VARIANT_FALSE);
    document_->put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    Bstr xml(Wide(text));
    // loadXML can return S_FALSE with loaded false on a parse error, so both the HRESULT and the
    // flag are checked.
    if (FAILED(document_->loadXML(xml.get(), &loaded)) || loaded != VARIANT_TRUE) {
      tk::ComPtr<IXMLDOMParseError> parseError;
      Bstr reason;
      long line = 0;
      if (SUCCEEDED(document_->get_parseError(parseError.Put())) && parseError) {
        parseError->get_reason(reason.Put());
        parseError->get_line(&line);
      }
      // When no parse-error object is available, the line stays 0 and the reason stays empty.
      error_ = "not well-formed XML, line " + std::to_string(line) + ": " + Narrow(reason.get());
      return;
    }
    // MSXML 3 selects with its older pattern language by default, so XPath is switched on before
    // any query runs.
    SetProperty(L"SelectionLanguage", L"XPath");
    // The prefixes are the ones the test's queries use. Only the URIs must match the manifest's
    // namespaces, whatever prefixes the manifest itself uses.
    SetProperty(L"SelectionNamespaces",
                L"xmlns:a='urn:schemas-microsoft-com:asm.v1' xmlns:v3='urn:schemas-microsoft-com:asm.v3' "
                L"xmlns:c='urn:schemas-microsoft-com:compatibility.v1' "
                L"xmlns:ws5='http://schemas.microsoft.com/SMI/2005/WindowsSettings' "
                L"xmlns:ws16='http://schemas.microsoft.com/SMI/2016/WindowsSettings'");
  }

  // Empty when the manifest loaded and parsed.
  const std::string& Error() const { return error_; }

  // The texts of the nodes an XPath selects, in document order.
  std::vector<std::string> Select(const wchar_t* xpath) const {
    std::vector<std::string> texts;
    tk::ComPtr<IXMLDOMNodeList> nodes;
    Bstr query(xpath);
    // A document that never loaded, or a query MSXML rejects, gives no texts, which fails any case
    // that expects some.
    if (!document_ || FAILED(document_->selectNodes(query.get(), nodes.Put())) || !nodes) return texts;
    long count = 0;
    nodes->get_length(&count);
    for (long i = 0; i < count; ++i) {
      tk::ComPtr<IXMLDOMNode> node;
      Bstr text;
      // For an attribute the text is its value; for an element it is the text of everything below
      // it.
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
    // VariantClear below frees the BSTR allocated into v.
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
  for (const ShippedProgram& program : kShippedPrograms) {
    SCOPED_TRACE(program.file);
    const std::string text = ManifestText(program.path);
    ASSERT_FALSE(text.empty()) << "no manifest resource 1 in " << program.path;
    const ParsedManifest manifest(text);
    // An empty error shows both that MSXML was found and that the text is well-formed. Otherwise
    // the line and the reason are printed.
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
    // Select returns texts in document order, so the last case fails on an extra, missing or
    // reordered setting. The dependency case passes only when no node matches.
    for (const auto& c : cases) EXPECT_EQ(manifest.Select(c.xpath), c.want) << Narrow(c.xpath);
  }
}

// Deleter for the unique_ptr below. The handle reaches it only after INVALID_HANDLE_VALUE has been
// ruled out.
struct ActivationContextRelease {
  void operator()(HANDLE context) const noexcept { ReleaseActCtx(context); }
};

// What the system itself makes of the manifest: the activation context
// CreateProcess builds from resource 1.
TEST(ExeManifest, LoaderReadsRunLevelSupportedSystemsAndDpiSetting) {
  for (const ShippedProgram& program : kShippedPrograms) {
    SCOPED_TRACE(program.file);
    ACTCTXA request{};
    request.cbSize = sizeof request;
    // Names a resource inside lpSource, so the context is built from the same resource 1 that
    // CreateProcess reads rather than from a separate manifest file.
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
    // With four systems listed, the newer layout writes 8 + 32 × 4 = 136 bytes and the older one 4
    // + 20 × 4 = 84. A size matching neither fails the assert below.
    const size_t header = written == 8 + 32 * size_t{count} ? 8 : 4;
    const size_t stride = header == 8 ? 32 : 20;
    ASSERT_EQ(written, header + stride * count) << count << " elements";
    Texts systems;
    for (DWORD i = 0; i < count; ++i) {
      GUID id;
      DWORD type = 0;
      std::memcpy(&id, buffer + header + stride * i, sizeof id);
      std::memcpy(&type, buffer + header + stride * i + sizeof id, sizeof type);
      // Skips elements of other types, which share this list.
      if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
      wchar_t guid[40] = {};
      // Gives the GUID in braces with upper-case hex; lower-casing it matches the spelling in
      // kSupportedOs. The 38 characters and the terminator fit in the 40-wide buffer.
      StringFromGUID2(id, guid, 40);
      std::string lower = Narrow(guid);
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
      systems.push_back(lower);
    }
    EXPECT_EQ(systems, kSupportedOs);

    wchar_t value[32] = {};
    SIZE_T length = 0;
    // Asks the loader for the setting by namespace and name, the same pair the XPath case reads
    // through MSXML.
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                     L"dpiAware", value, 32, &length))
        << "error " << GetLastError();
    EXPECT_EQ(Narrow(value), "false");
  }
}

}  // namespace
}  // namespace tvtest
