# Tests of the ARJ compressed methods against the real archiver.
