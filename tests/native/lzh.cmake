# Tests of the lzh area.
