package check;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/** The calls that the game has made, oldest first, each as "method[argument, ...]". */
public class Calls {
    static final List<String> made = Collections.synchronizedList(new ArrayList<>());

    public static void record(String method, Object... arguments) {
        made.add(method + Arrays.toString(arguments));
    }
}
