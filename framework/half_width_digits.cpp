#include "framework/half_width_digits.h"

#include <QLineEdit>
#include <QValidator>

#include "framework/cwnd.h"
#include "framework/text_codec.h"
#include "platform/half_width_digits.h"

namespace {

// A line edit runs its validator on every change, before it shows the text or reports the
// change, and takes the text that the validator hands back; the caret stays, since each digit
// keeps its length.
class HalfWidthDigitValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        // The one rule of the system, over the text's exact Shift_JIS, which carries every
        // character back as it was.
        input = ToQString(HalfWidthDigits(FromQString(input)));
        return Acceptable;
    }
};

} // namespace

void TypeHalfWidthDigits(CWnd* edit) {
    auto* widget = edit != nullptr ? qobject_cast<QLineEdit*>(edit->GetWidget()) : nullptr;
    if (widget != nullptr)
        widget->setValidator(new HalfWidthDigitValidator(widget));
}
