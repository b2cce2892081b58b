#pragma once

#include <cstdint>

// The accessory categories; the value is also the icon style of the category's list icons.
enum DRESS_LIST : int32_t {
    DRESS_SHOUSHI = 2,
    DRESS_JIEZHI = 3,
    DRESS_WENSHEN = 4,
    DRESS_ZUANSHI = 5,
};

class DressListView;
