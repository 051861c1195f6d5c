#include "framework/half_width_digits.h"

#include <QLineEdit>
#include <QValidator>

#include "framework/cwnd.h"

namespace {

// A line edit runs its validator on every change, before it shows the text or reports the
// change, and takes the text that the validator hands back; the caret stays, since each digit
// keeps its length.
class HalfWidthDigits : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c.unicode() >= u'０' && c.unicode() <= u'９')
                c = QChar(u'0' + (c.unicode() - u'０'));
        }
        return Acceptable;
    }
};

} // namespace

void TypeHalfWidthDigits(CWnd* edit) {
    auto* widget = edit != nullptr ? qobject_cast<QLineEdit*>(edit->GetWidget()) : nullptr;
    if (widget != nullptr)
        widget->setValidator(new HalfWidthDigits(widget));
}
