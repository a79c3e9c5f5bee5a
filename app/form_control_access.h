#pragma once
// What screen readers read of the main form's own controls, which stay real
// windows: the class list and the logo by name, the link strip as one link
// named after its caption in view, and each caption as a link of its own
// that is out of view unless it is the one shown.
namespace form {
class Form;
}

namespace app {

// Once the link strip's captions are made.
void DescribeFormControlsForScreenReaders(form::Form& mainForm);

}  // namespace app
