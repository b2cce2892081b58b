#pragma once

// Builds the one root scene of the run: the five fixed layers and the banner placeholders.
class TeskMain {
public:
    void onRun();
};
