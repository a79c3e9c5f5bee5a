// A screen reader's view of a window, from another process, through MSAA:
//   accessible_walk <window> <out file>                 writes the tree
//   accessible_walk <window> <out file> do <child>...   the default action of each child
//   accessible_walk <window> <out file> select <child>... SELFLAG_TAKEFOCUS on each
// A child is its id in the window's object (n), or a grandchild (n.m: child
// m of the object of child n). With TV_WALK_GO set to a file name, the
// walker gets the window's object, writes "<out file>.ready" and waits for
// that file to appear before it reads or acts: a test can look at the
// program right before (starting a process takes long under an emulator),
// and choose the children then: a go file that is not empty holds the
// children to act on, in place of those given.
//   accessible_walk --serve   the same requests, one per line on standard
// input (UTF-8, the arguments separated by tabs); "done" on standard output
// once each one's out file is written: a caller asking often starts no new
// process each time, which costs about half a second under Wine.
// <window> is the handle in decimal or the window's title. The tree is the window's client object
// and its children, one line each, texts in GBK:
//   depth<TAB>role<TAB>name<TAB>value<TAB>state (hex)<TAB>left,top,width,height
// Only the window and its children (the link strip's moving captions are
// inside one of them). Each action writes its HRESULT in hex on a line of
// its own. Exits 0 when it could ask, 2 on a usage or COM error.
#include <windows.h>

#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Not the import library's: see the toolkit's accessible_object.h.
constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string Gbk(BSTR text) {
  if (text == nullptr) return {};
  const int length = WideCharToMultiByte(936, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(936, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::string Line(IAccessible* object, int depth) {
  const VARIANT self = Self();
  BSTR name = nullptr;
  BSTR value = nullptr;
  VARIANT role;
  VARIANT state;
  VariantInit(&role);
  VariantInit(&state);
  object->get_accName(self, &name);
  object->get_accValue(self, &value);
  object->get_accRole(self, &role);
  object->get_accState(self, &state);
  LONG left = 0, top = 0, width = 0, height = 0;
  object->accLocation(&left, &top, &width, &height, self);
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%ld\t", role.vt == VT_I4 ? role.lVal : -1L);
  std::string line = std::to_string(depth) + "\t" + numbers + Gbk(name) + "\t" + Gbk(value) + "\t";
  std::snprintf(numbers, sizeof numbers, "%lx\t%ld,%ld,%ld,%ld", state.vt == VT_I4 ? state.lVal : -1L, left, top,
                width, height);
  line += numbers;
  SysFreeString(name);
  SysFreeString(value);
  return line;
}

// The children as AccessibleChildren gives them, each as an object.
std::vector<IAccessible*> ChildrenOf(IAccessible* object) {
  std::vector<IAccessible*> children;
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return children;
  std::vector<VARIANT> found(static_cast<size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, found.data(), &obtained))) return children;
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& v = found[static_cast<size_t>(i)];
    IAccessible* child = nullptr;
    if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) {
      v.pdispVal->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&child));
    }
    children.push_back(child);
    VariantClear(&v);
  }
  return children;
}

void Walk(IAccessible* object, int depth, std::FILE* out) {
  std::fprintf(out, "%s\n", Line(object, depth).c_str());
  if (depth >= 1) return;
  for (IAccessible* child : ChildrenOf(object)) {
    if (child == nullptr) {
      std::fprintf(out, "%d\tsimple\n", depth + 1);
      continue;
    }
    Walk(child, depth + 1, out);
    child->Release();
  }
}

// The object that holds the child a path names, and the child's id in it.
// Null when a step of the path is not an object.
IAccessible* HolderOf(IAccessible* root, const std::wstring& path, VARIANT& child) {
  VariantInit(&child);
  child.vt = VT_I4;
  const size_t dot = path.find(L'.');
  child.lVal = std::wcstol(path.c_str(), nullptr, 10);
  root->AddRef();
  if (dot == std::wstring::npos) return root;
  IDispatch* step = nullptr;
  const HRESULT got = root->get_accChild(child, &step);
  root->Release();
  IAccessible* holder = nullptr;
  if (SUCCEEDED(got) && step != nullptr) {
    step->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&holder));
    step->Release();
  }
  child.lVal = std::wcstol(path.c_str() + dot + 1, nullptr, 10);
  return holder;
}

HRESULT Act(IAccessible* root, const std::wstring& verb, const std::wstring& path) {
  VARIANT child;
  IAccessible* holder = HolderOf(root, path, child);
  if (holder == nullptr) return E_FAIL;
  const HRESULT result = verb == L"select" ? holder->accSelect(SELFLAG_TAKEFOCUS, child)
                                           : holder->accDoDefaultAction(child);
  holder->Release();
  return result;
}

// One request: the arguments after the program's name.
int Answer(const std::vector<std::wstring>& request) {
  if (request.size() < 2 || request.size() == 3) {
    std::fputs("usage: accessible_walk <window> <out file> [do|select <child>...]\n", stderr);
    return 2;
  }
  // A handle in decimal, or a window title.
  const HWND window = iswdigit(request[0][0]) != 0
                          ? reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(request[0].c_str(), nullptr, 10)))
                          : FindWindowW(nullptr, request[0].c_str());
  const std::wstring& outPath = request[1];
  const std::wstring verb = request.size() > 2 ? request[2] : L"";
  std::vector<std::wstring> paths(request.size() > 3 ? request.begin() + 3 : request.end(), request.end());

  IAccessible* root = nullptr;
  const HRESULT got = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                                 reinterpret_cast<void**>(&root));
  if (const wchar_t* go = _wgetenv(L"TV_WALK_GO"); go != nullptr && *go != L'\0') {
    if (std::FILE* ready = _wfopen((outPath + L".ready").c_str(), L"wb")) std::fclose(ready);
    for (int waited = 0; GetFileAttributesW(go) == INVALID_FILE_ATTRIBUTES && waited < 60000; waited += 10) Sleep(10);
    std::wifstream chosen(go);
    std::vector<std::wstring> given;
    for (std::wstring path; chosen >> path;) given.push_back(path);
    if (!given.empty()) paths = given;
  }
  std::FILE* out = _wfopen(outPath.c_str(), L"wb");
  if (out == nullptr) {
    if (root != nullptr) root->Release();
    return 2;
  }
  int result = 0;
  if (FAILED(got) || root == nullptr) {
    std::fprintf(out, "no object %lx\n", static_cast<unsigned long>(got));
    result = 2;
  } else if (!verb.empty()) {
    for (const std::wstring& path : paths) std::fprintf(out, "%lx\n", static_cast<unsigned long>(Act(root, verb, path)));
  } else {
    Walk(root, 0, out);
  }
  if (root != nullptr) root->Release();
  std::fclose(out);
  return result;
}

std::wstring FromUtf8(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

int Serve() {
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::wstring> request;
    for (size_t at = 0;;) {
      const size_t tab = line.find('\t', at);
      request.push_back(FromUtf8(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    Answer(request);
    std::fputs("done\n", stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr) return 2;
  const std::vector<std::wstring> given(args + 1, args + count);
  LocalFree(args);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  const int result = given.size() == 1 && given[0] == L"--serve" ? Serve() : Answer(given);
  CoUninitialize();
  return result;
}
