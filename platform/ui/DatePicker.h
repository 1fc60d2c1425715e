// The date box of the screens.
#pragma once

class QDateEdit;

namespace platform {

// A date box: day first (dd.MM.yyyy), a calendar to pick from, and a digit typed anywhere in the date
// writing over the digit at the cursor, so that a date is corrected where the user clicked into it.
QDateEdit *newDatePicker();

} // namespace platform
