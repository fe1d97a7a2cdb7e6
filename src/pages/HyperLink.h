#pragma once
// CHyperLink: a static text that looks like a link (blue, underlined, hand
// cursor) and opens its target when clicked. An empty target opens the
// label's own visible text. Opening goes through the platform's
// open-path-or-URL function, so tests see what would be opened.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QLabel>

class CHyperLink : public QObject {
    Q_OBJECT
public:
    CHyperLink();
    ~CHyperLink() override;

    // Takes over an existing label of a page.
    void Attach(QLabel* label);
    QLabel* Label() const { return m_label; }

    // What a click opens: the target, or the label's text when it is empty.
    QString EffectiveTarget() const;
    // Acts as a click on the label.
    void Click();

    QString m_strTarget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QPointer<QLabel> m_label;
    QFont m_font;
    bool m_fontBuilt = false;
};
