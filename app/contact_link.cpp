/*
 * Puts the contact link exactly over the form's label by copying its bounds, with fixed ARGB
 * colours, and returns whatever link.Create returns.
 */
#include "app/contact_link.h"

#include "data/links/builtin_links.h"
#include "form/control.h"
#include "toolkit/core/colour.h"

namespace app {

int CreateContactLink(tk::Ex_LinkLabel& link, HWND mainWindow, const form::Control& contactLabel) {
  const form::Geometry at = contactLabel.Bounds();
  // The normal and visited colours are the same, so only hovering changes how the link looks.
  return link.Create(mainWindow, ContactLinkText, at.left, at.top, at.width, at.height, data::ContactLinkUrl(),
                     {.colour = tk::MakeArgb(0xC69D09, 255),
                      .hoverColour = tk::MakeArgb(0xFF8800, 255),
                      .visitedColour = tk::MakeArgb(0xC69D09, 255)});
}

}  // namespace app
