#pragma once
// How the program's objects come and go. Each is a member of Program, made
// with it in the order of the declarations and named in the program's trace
// as it is made. The exit clean-up ends them in that same order, first made
// first destroyed, which is the reverse of the order in which the language
// destroys members: so each part enrols in its owner's list as it is made,
// and the owner's destructor ends the list before the language takes the
// emptied members apart.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_trace.h"

namespace app {

class ProgramPart;

// The parts of one owner, in the order they were made.
class PartList {
 public:
  PartList() = default;
  PartList(const PartList&) = delete;
  PartList& operator=(const PartList&) = delete;

  void Enrol(ProgramPart& part) { parts_.push_back(&part); }
  // Ends every part, in the order they were made; a second call finds none.
  void EndAll();

 private:
  std::vector<ProgramPart*> parts_;  // members of the owner, not owned
};

class ProgramPart {
 public:
  ProgramPart(const ProgramPart&) = delete;
  ProgramPart& operator=(const ProgramPart&) = delete;

 protected:
  explicit ProgramPart(PartList& list) { list.Enrol(*this); }
  virtual ~ProgramPart() = default;

 private:
  friend class PartList;
  virtual void End() = 0;
};

inline void PartList::EndAll() {
  for (ProgramPart* part : std::exchange(parts_, {})) part->End();
}

// One object of the program (a window object, a control, the link list,
// ...): "construct <name>" when it is made, "destroy <name>" when the exit
// clean-up ends it. Reached with * and -> while its owner lives.
template <class T>
class Owned final : public ProgramPart {
 public:
  // before: an operation of the object that its end runs first.
  Owned(PartList& list, std::string_view name, void (T::*before)() = nullptr)
      : ProgramPart(list), name_(name), before_(before) {
    object_.emplace();
    TraceStep(std::string("construct ").append(name_));
  }

  T& operator*() { return *object_; }
  const T& operator*() const { return *object_; }
  T* operator->() { return &*object_; }
  const T* operator->() const { return &*object_; }

 private:
  void End() override {
    if (before_ != nullptr) ((*object_).*before_)();
    object_.reset();
    TraceStep(std::string("destroy ").append(name_));
  }

  std::string_view name_;
  void (T::*before_)();
  std::optional<T> object_;
};

}  // namespace app
