#pragma once

#include "document/CompareModes.h"

#include <QWidget>

// The status lamp in pane 2: a 16 by 16 disc, grey (idle), green (no discrepancies), red (discrepancies
// found) or amber (the run did not complete), centred in its pane. The square around the disc takes the
// background colour of the current palette, the status bar's own, so that it follows a palette change and
// never stands out from the bar.
class CLamp : public QWidget
{
    Q_OBJECT

public:
    explicit CLamp(QWidget* parent = nullptr);

    // Shows the disc of state at once.
    void SetLamp(ELamp state);
    ELamp State() const { return m_nLampState; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ELamp m_nLampState = ELamp::Idle;
};
