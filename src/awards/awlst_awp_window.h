// The window of the personal competition record print `awlst_awp`: the marked-print
// frame bound to AwlstAwp. Opened beside the award entry form by its "列印證明".
#pragma once

#include "awards/awlst_awp.h"
#include "basedata/markedprint_window.h"

#include <QWidget>

#include <memory>

namespace lumhold::awards {

class AwlstAwpWindow : public QWidget {
    Q_OBJECT
  public:
    // Opens the form on the program's shared tables; null after a stop box when a table
    // cannot be opened.
    static std::unique_ptr<AwlstAwpWindow> create(engine::Workspace& ws);
    explicit AwlstAwpWindow(std::unique_ptr<AwlstAwp> logic, QWidget* parent = nullptr);

    AwlstAwp& logic() { return *logic_; }
    basedata::MarkedPrintFrame* frame() const { return frame_; }
    QSize sizeHint() const override { return {900, 560}; }

  private:
    std::unique_ptr<AwlstAwp> logic_;
    basedata::MarkedPrintFrame* frame_ = nullptr;
};

// "列印證明": the print opened beside the form `parent` belongs to.
void openAwardProofPrint(engine::Workspace& ws);

}  // namespace lumhold::awards
