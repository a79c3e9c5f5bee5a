// Where the keyboard focus is among a window's children, moving from one
// child to the next, and which child lies under a point on screen.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "toolkit/window/accessible_object.h"
#include "toolkit/window/reading_order.h"

namespace tk::accessible {

HRESULT STDMETHODCALLTYPE Object::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) return E_POINTER;
  VariantInit(focus);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  const HWND keyboard = GetFocus();
  // A control can only report itself as focused; it has no children to pass the focus to.
  if (target_ == Target::Control) {
    if ((State() & STATE_SYSTEM_FOCUSED) == 0) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
  }
  // Focus outside this window and its descendants gives S_FALSE.
  if (keyboard == nullptr || (keyboard != window_ && !IsChild(window_, keyboard))) return S_FALSE;
  const std::vector<Child> children = ChildrenOf(window_);
  const ControlSerial focused = FocusedSerial();
  for (const Child& c : children) {
    // A drawn control matches when this window holds the keyboard and it is the focused control; a
    // child window matches when it or any window inside it holds the keyboard, so a direct child
    // is returned.
    const bool here = c.serial != 0 ? (keyboard == window_ && c.serial == focused)
                                    : (keyboard == c.window || IsChild(c.window, keyboard));
    if (!here) continue;
    focus->vt = VT_DISPATCH;
    focus->pdispVal = MakeChild(c);
    return S_OK;
  }
  // No child matched: the window reports itself only if it holds the focus directly.
  if (keyboard != window_) return S_FALSE;
  focus->vt = VT_I4;
  focus->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Object::get_accSelection(VARIANT* selection) {
  if (selection == nullptr) return E_POINTER;
  // Nothing here supports selection, so the result is always empty.
  VariantInit(selection);
  return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

namespace {

struct Placed {
  long id;  // child id: 1-based place in ChildrenOf
  RECT onScreen;
};

// A control that no longer resolves gives an empty rect at 0,0 rather than failing.
RECT ScreenRectOfChild(HWND window, const Child& c) {
  RECT r{};
  if (c.serial != 0) {
    if (const ControlEntry* entry = ControlRef(window, c.serial).Resolve()) r = ScreenRectOf(window, entry->rect);
  } else {
    GetWindowRect(c.window, &r);
  }
  return r;
}

// The children in reading order (reading_order.h), the ones Tab skips
// among them.
std::vector<Placed> InReadingOrder(HWND window, const std::vector<Child>& children) {
  std::vector<Placed> all;
  // ReadingOrder sees only whether each entry is a drawn control and its top-left corner, and
  // gives back indexes into that list.
  std::vector<PlacedChild> placed;
  for (size_t i = 0; i < children.size(); ++i) {
    all.push_back({static_cast<long>(i + 1), ScreenRectOfChild(window, children[i])});
    placed.push_back({children[i].serial != 0, all.back().onScreen.top, all.back().onScreen.left});
  }
  std::vector<Placed> order;
  for (const size_t i : ReadingOrder(placed)) order.push_back(all[i]);
  return order;
}

// The nearest child wholly on that side of from: first those that overlap it
// across the way, then the smallest gap, then the smallest sideways offset.
long Neighbour(const std::vector<Placed>& order, const Placed& from, LONG direction) {
  const RECT& f = from.onScreen;
  const bool vertical = direction == NAVDIR_UP || direction == NAVDIR_DOWN;
  long best = 0;
  // Scores compare as tuples, so overlapping beats gap and gap beats sideways offset; best 0 means
  // none yet, as child ids start at 1.
  std::tuple<int, LONG, LONG> bestScore{};
  for (const Placed& p : order) {
    if (p.id == from.id) continue;
    const RECT& r = p.onScreen;
    LONG gap = 0;
    switch (direction) {
      case NAVDIR_UP: gap = f.top - r.bottom; break;
      case NAVDIR_DOWN: gap = r.top - f.bottom; break;
      case NAVDIR_LEFT: gap = f.left - r.right; break;
      default: gap = r.left - f.right; break;
    }
    // Candidates that reach past from's edge are skipped; touching ones, with a gap of 0, are
    // kept.
    if (gap < 0) continue;
    const bool overlaps = vertical ? (r.left < f.right && f.left < r.right) : (r.top < f.bottom && f.top < r.bottom);
    // Centres are compared doubled, as edge sums, to avoid halving. E.g. from (0,0,100,20) going
    // down, A at (0,30,100,50) scores (0,10,0) and B at (200,25,300,45) scores (1,5,400), so A
    // wins though B is nearer.
    const LONG sideways = vertical ? std::abs((r.left + r.right) - (f.left + f.right))
                                   : std::abs((r.top + r.bottom) - (f.top + f.bottom));
    const std::tuple<int, LONG, LONG> score{overlaps ? 0 : 1, gap, sideways};
    if (best == 0 || score < bestScore) {
      best = p.id;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

HRESULT STDMETHODCALLTYPE Object::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) return E_POINTER;
  VariantInit(end);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  // A control, or a child window asked for its siblings, is answered by its parent, which finds
  // this object's 1-based place among its children and navigates from that id.
  if (target_ == Target::Control || (target_ == Target::ChildWindow && IsSelf(start) &&
                                     direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD)) {
    // A child's siblings are its parent's other children.
    if (!IsSelf(start)) return E_INVALIDARG;
    const HWND parentWindow = target_ == Target::Control ? window_ : GetAncestor(window_, GA_PARENT);
    if (parentWindow == nullptr || parentWindow == GetDesktopWindow()) return S_FALSE;
    Object* parent = ForAnyWindow(parentWindow);
    const long place = parent->PlaceOf(*this);
    HRESULT result = CO_E_OBJNOTCONNECTED;
    // Place 0 means this object is no longer among its parent's children, which is reported as
    // disconnected.
    if (place != 0) {
      VARIANT from;
      from.vt = VT_I4;
      from.lVal = place;
      result = parent->accNavigate(direction, from, end);
    }
    parent->Release();
    return result;
  }
  const std::vector<Child> children = ChildrenOf(window_);
  const std::vector<Placed> order = InReadingOrder(window_, children);
  const long count = static_cast<long>(order.size());
  long next = 0;
  // From the window itself, first and last child follow reading order; with no children they fall
  // through to S_FALSE below.
  if (IsSelf(start)) {
    if (direction == NAVDIR_FIRSTCHILD && count > 0) next = order.front().id;
    else if (direction == NAVDIR_LASTCHILD && count > 0) next = order.back().id;
    else if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) return DISP_E_MEMBERNOTFOUND;  // the system's window object knows the window's own siblings
  } else {
    // Each id from 1 to count appears once in the order, so the search below always finds start.
    if (start.vt != VT_I4 || start.lVal < 1 || start.lVal > count) return E_INVALIDARG;
    const auto at = std::find_if(order.begin(), order.end(), [&](const Placed& p) { return p.id == start.lVal; });
    const long place = static_cast<long>(at - order.begin());
    switch (direction) {
      // Next and previous stop at the ends of the reading order (0, which gives S_FALSE) rather
      // than wrapping round.
      case NAVDIR_NEXT: next = place + 1 < count ? order[static_cast<size_t>(place + 1)].id : 0; break;
      case NAVDIR_PREVIOUS: next = place > 0 ? order[static_cast<size_t>(place - 1)].id : 0; break;
      case NAVDIR_UP:
      case NAVDIR_DOWN:
      case NAVDIR_LEFT:
      case NAVDIR_RIGHT: next = Neighbour(order, *at, direction); break;
      default: return E_INVALIDARG;
    }
  }
  if (next < 1 || next > count) return S_FALSE;
  end->vt = VT_DISPATCH;
  // Ids index the ChildrenOf list, not the reading order, so the id is turned back into its child
  // there.
  end->pdispVal = MakeChild(children[static_cast<size_t>(next - 1)]);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Object::accHitTest(LONG x, LONG y, VARIANT* hit) {
  if (hit == nullptr) return E_POINTER;
  VariantInit(hit);
  if (!Alive()) return CO_E_OBJNOTCONNECTED;
  POINT point{x, y};
  // A control answers itself when the point lies in its screen rect, and S_FALSE otherwise.
  if (const ControlEntry* entry = Control()) {
    const RECT r = ScreenRectOf(window_, entry->rect);
    if (!PtInRect(&r, point)) return S_FALSE;
    hit->vt = VT_I4;
    hit->lVal = CHILDID_SELF;
    return S_OK;
  }
  RECT whole{};
  GetWindowRect(window_, &whole);
  if (!PtInRect(&whole, point)) return S_FALSE;
  // Real child windows lie over the drawn controls.
  POINT local = point;
  ScreenToClient(window_, &local);
  // Invisible and transparent children are skipped; the point must be in client coordinates.
  const HWND under = ChildWindowFromPointEx(window_, local, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
  if (under != nullptr && under != window_) {
    hit->vt = VT_DISPATCH;
    // A real child under the point is returned as its own object rather than as a child id.
    hit->pdispVal = ForAnyWindow(under);
    return S_OK;
  }
  if (target_ == Target::SkinnedWindow) {
    const int index = FindWindowIndex(window_);
    // The window's own hit test maps the client point to a control position; a position with no
    // control entry falls through to the window itself.
    const int position = HitTest(index, MAKELPARAM(local.x, local.y));
    if (const ControlEntry* entry = ControlEntryAt(index, position)) {
      hit->vt = VT_DISPATCH;
      hit->pdispVal = ForControl(window_, owner_, entry->serial);
      return S_OK;
    }
  }
  hit->vt = VT_I4;
  hit->lVal = CHILDID_SELF;
  return S_OK;
}

}  // namespace tk::accessible
