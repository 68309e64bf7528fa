#pragma once

#include <QWidget>

// The status lamp in pane 2: a 16 by 16 disc, grey (0, idle), green (1, no discrepancies) or red
// (2, discrepancies found), centred in its pane. The square around the disc takes the button-face
// colour of the current palette, so it follows a palette change.
class CLamp : public QWidget
{
    Q_OBJECT

public:
    explicit CLamp(QWidget* parent = nullptr);

    // Shows the disc of state at once; a state outside 0 to 2 shows grey.
    void SetLamp(int state);
    int State() const { return m_nLampState; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_nLampState = 0;
};
